#pragma once

#include <cstdint>
#include <optional>

#include "engine/platform/TickForm.h"

namespace engine {

// A local date and time with the zone's offset from UTC at that instant.
struct LocalDateTime {
    DateTime dateTime;
    int utcOffsetSeconds = 0;

    bool operator==(const LocalDateTime&) const = default;
};

// The local clock: the current date and time and the zone's UTC offset, taken from the system
// (localtime_r and timegm, so TZ is honoured) unless a test fixes the instant or the offset. An
// engine service: engine.Get<engine::Clock>(). Main thread only; it never sleeps or blocks.
class Clock {
public:
    Clock() = default;

    // The current instant as UTC ticks since 0001-01-01 (the fixed instant when one is set).
    int64_t UtcNowTicks() const;
    // The current local date and time.
    LocalDateTime Now() const;

    // The zone's offset from UTC, in seconds, at the instant of the given UTC ticks.
    int UtcOffsetSecondsAt(int64_t utcTicks) const;
    // The local date and time of a UTC instant; nullopt when it falls outside years 1 to 9999.
    std::optional<LocalDateTime> ToLocal(int64_t utcTicks) const;

    // The current local date and time in the 64-bit tick form (kind Local: always negative).
    int64_t EncodeNowLocal() const;
    // A 64-bit tick value as local date and time: Local and Utc values are converted from their
    // instant, Unspecified ones are shown as they stand. Nullopt for a value no encoder writes.
    std::optional<LocalDateTime> DecodeToLocal(int64_t tickValue) const;

    // Tests: fix the current instant (UTC ticks), or nullopt for the system clock again.
    void SetFixedNow(std::optional<int64_t> utcTicks) { m_fixedNow = utcTicks; }
    // Tests: fix the zone's offset, or nullopt for the system's zone again.
    void SetFixedUtcOffset(std::optional<int> seconds) { m_fixedOffsetSeconds = seconds; }

private:
    std::optional<int64_t> m_fixedNow;
    std::optional<int> m_fixedOffsetSeconds;
};

}  // namespace engine
