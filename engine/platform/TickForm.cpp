/*
 * Converts between calendar dates, tick counts, the packed 64-bit form and decimal text. Dates
 * pass through a day number: DaysFromCivil and CivilFromDays are inverses that check nothing
 * themselves, so TicksFromDateTime and DateTimeFromTicks check the range before calling them.
 * EncodeTicks and DecodeTicks pack and unpack the kind and count, and bad input gives nullopt
 * throughout.
 */
#include "engine/platform/TickForm.h"

#include <fmt/format.h>

#include <charconv>

namespace engine {
namespace {

constexpr uint64_t kCountMask = (uint64_t{1} << 62) - 1;
constexpr int64_t kLocalWrap = int64_t{1} << 62;
constexpr int kMinYear = 1;
constexpr int kMaxYear = 9999;

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table; IsValidDateTime checks it before calling.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 0001-01-01 of a proleptic Gregorian date (the well-known era-based conversion).
int64_t DaysFromCivil(int year, int month, int day) {
    // Years start in March here, so a leap day comes last in its year and one formula covers the
    // month lengths. 0001-01-01 becomes day 306 of year 0, and the final subtraction makes it 0.
    const int y = month <= 2 ? year - 1 : year;
    const int era = y / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 306 days from 0000-03-01 to 0001-01-01.
    return int64_t{era} * 146'097 + dayOfEra - 306;
}

DateTime CivilFromDays(int64_t days, int64_t ticksOfDay) {
    const int64_t z = days + 306;
    const int64_t era = z / 146'097;
    const int64_t dayOfEra = z - era * 146'097;
    // The corrections take out the leap days so that dividing by 365 gives a year from 0 to 399.
    // On the era's last day, 146096, they give 146096 - 100 + 4 - 1 = 145999, hence 399; without
    // the last term it would be 400.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months counted from March as 0: day of year 306 gives 10, which is January and belongs to
    // the next calendar year.
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    DateTime result;
    result.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    result.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    result.year = static_cast<int>(yearOfEra + era * 400 + (result.month <= 2 ? 1 : 0));
    const int64_t seconds = ticksOfDay / kTicksPerSecond;
    result.hour = static_cast<int>(seconds / 3'600);
    result.minute = static_cast<int>(seconds / 60 % 60);
    result.second = static_cast<int>(seconds % 60);
    result.subsecondTicks = ticksOfDay % kTicksPerSecond;
    return result;
}

}  // namespace

bool IsValidDateTime(const DateTime& d) {
    if (d.year < kMinYear || d.year > kMaxYear || d.month < 1 || d.month > 12) return false;
    if (d.day < 1 || d.day > DaysInMonth(d.year, d.month)) return false;
    if (d.hour < 0 || d.hour > 23 || d.minute < 0 || d.minute > 59 || d.second < 0 || d.second > 59) {
        return false;
    }
    return d.subsecondTicks >= 0 && d.subsecondTicks < kTicksPerSecond;
}

std::optional<int64_t> TicksFromDateTime(const DateTime& d) {
    if (!IsValidDateTime(d)) return std::nullopt;
    const int64_t seconds = int64_t{d.hour} * 3'600 + int64_t{d.minute} * 60 + d.second;
    return DaysFromCivil(d.year, d.month, d.day) * kTicksPerDay + seconds * kTicksPerSecond +
           d.subsecondTicks;
}

std::optional<DateTime> DateTimeFromTicks(int64_t ticks) {
    // Also keeps the divisions below free of negative values, which would round the wrong way.
    if (ticks < 0 || ticks > kMaxTicks) return std::nullopt;
    return CivilFromDays(ticks / kTicksPerDay, ticks % kTicksPerDay);
}

std::optional<int64_t> EncodeTicks(DateTimeKind kind, int64_t ticks) {
    uint64_t count = 0;
    switch (kind) {
        case DateTimeKind::Unspecified:
        case DateTimeKind::Utc:
            if (ticks < 0 || ticks > kMaxTicks) return std::nullopt;
            count = static_cast<uint64_t>(ticks);
            break;
        case DateTimeKind::Local:
            if (ticks < -kMaxUtcOffsetTicks || ticks > kMaxTicks + kMaxUtcOffsetTicks) return std::nullopt;
            // A negative count would spill into the kind bits, so it is wrapped: -1 is stored as
            // 2^62 - 1.
            count = static_cast<uint64_t>(ticks < 0 ? ticks + kLocalWrap : ticks);
            break;
        default:
            return std::nullopt;
    }
    // Local is 2, which sets bit 63 and so makes the signed result negative.
    const uint64_t bits = (static_cast<uint64_t>(kind) << 62) | (count & kCountMask);
    return static_cast<int64_t>(bits);
}

std::optional<TickValue> DecodeTicks(int64_t value) {
    const uint64_t bits = static_cast<uint64_t>(value);
    const auto count = static_cast<int64_t>(bits & kCountMask);
    switch (bits >> 62) {
        case 0:
        case 1:
            if (count > kMaxTicks) return std::nullopt;
            return TickValue{static_cast<DateTimeKind>(bits >> 62), count};
        case 2: {
            // A count beyond the last tick plus the widest offset can only be a wrapped negative one.
            const int64_t utc = count > kMaxTicks + kMaxUtcOffsetTicks ? count - kLocalWrap : count;
            // Valid wrapped counts lie within 14 hours below 2^62; this rejects those in the gap
            // between them and the largest plain count.
            if (utc < -kMaxUtcOffsetTicks) return std::nullopt;
            return TickValue{DateTimeKind::Local, utc};
        }
        default:
            return std::nullopt;
    }
}

std::string TickText(int64_t value) {
    return fmt::format("{}", value);
}

std::optional<int64_t> ParseTickText(std::string_view text) {
    int64_t value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(begin, end, value);
    // from_chars stops at the first character it cannot use, so "12x" parses as 12 with stop
    // before the end; comparing the two rejects it.
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace engine
