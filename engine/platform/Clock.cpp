/*
 * Reads the current instant as UTC ticks and converts instants to local date and time. The offset
 * is looked up for each instant, since a zone's summer and winter dates can differ. Now and
 * DecodeToLocal both go through ToLocal, and a fixed instant or offset replaces the system's at
 * the lowest level, so everything above follows it.
 */
#include "engine/platform/Clock.h"

#include <chrono>
#include <ctime>

namespace engine {
namespace {

// Rounds down where C++ division rounds towards zero: one tick before 1970 belongs to second -1,
// not 0.
int64_t FloorDiv(int64_t value, int64_t divisor) {
    const int64_t quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

int SystemOffsetSeconds(int64_t utcTicks) {
    const time_t seconds = static_cast<time_t>(FloorDiv(utcTicks - kUnixEpochTicks, kTicksPerSecond));
    // localtime_r need not read TZ again; tzset makes a changed zone count.
    tzset();
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) return 0;
    // timegm reads the local fields as if they were UTC, so the difference is the offset: 3600 for
    // a zone one hour ahead.
    return static_cast<int>(timegm(&local) - seconds);
}

}  // namespace

int64_t Clock::UtcNowTicks() const {
    if (m_fixedNow) return *m_fixedNow;
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto hundredNanos =
        std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, kTicksPerSecond>>>(
            sinceEpoch);
    return kUnixEpochTicks + hundredNanos.count();
}

LocalDateTime Clock::Now() const {
    if (std::optional<LocalDateTime> local = ToLocal(UtcNowTicks())) return *local;
    return LocalDateTime{};
}

int Clock::UtcOffsetSecondsAt(int64_t utcTicks) const {
    return m_fixedOffsetSeconds ? *m_fixedOffsetSeconds : SystemOffsetSeconds(utcTicks);
}

std::optional<LocalDateTime> Clock::ToLocal(int64_t utcTicks) const {
    const int offset = UtcOffsetSecondsAt(utcTicks);
    const std::optional<DateTime> local = DateTimeFromTicks(utcTicks + int64_t{offset} * kTicksPerSecond);
    if (!local) return std::nullopt;
    return LocalDateTime{*local, offset};
}

int64_t Clock::EncodeNowLocal() const {
    // The current instant always lies in range, so the encoding cannot fail.
    return EncodeTicks(DateTimeKind::Local, UtcNowTicks()).value_or(0);
}

std::optional<LocalDateTime> Clock::DecodeToLocal(int64_t tickValue) const {
    const std::optional<TickValue> decoded = DecodeTicks(tickValue);
    if (!decoded) return std::nullopt;
    if (decoded->kind != DateTimeKind::Unspecified) return ToLocal(decoded->ticks);
    const std::optional<DateTime> asStored = DateTimeFromTicks(decoded->ticks);
    if (!asStored) return std::nullopt;
    // The stored ticks are used as a UTC instant just to look up the offset; the date and time are
    // not shifted by it.
    return LocalDateTime{*asStored, UtcOffsetSecondsAt(decoded->ticks)};
}

}  // namespace engine
