#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The 64-bit tick form of a date and time: bits 63..62 hold the kind, bits 61..0 a count of
// 100-nanosecond ticks since 1 January 0001, 00:00:00. For kinds Unspecified and Utc the count is
// the date-time's own; for Local it is the count of the same instant in UTC, plus 2^62 when that
// is negative (a local time near year 1 east of Greenwich). Every Local value is negative as a
// signed number. Pure functions: callable anywhere; they never read the clock or the time zone.
enum class DateTimeKind : int { Unspecified = 0, Utc = 1, Local = 2 };

// A calendar date and time of day without a zone (proleptic Gregorian, years 1 to 9999).
struct DateTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int64_t subsecondTicks = 0;  // 0 to 9'999'999

    bool operator==(const DateTime&) const = default;
};

inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
// 9999-12-31 23:59:59.9999999, the last representable tick.
inline constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;
// 1970-01-01 00:00:00, the Unix epoch.
inline constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
// No zone is further than 14 hours from UTC.
inline constexpr int64_t kMaxUtcOffsetTicks = 14 * 3'600 * kTicksPerSecond;

// A decoded tick value. For Local, ticks are those of the instant in UTC (may lie up to 14 hours
// outside 0..kMaxTicks); the clock turns them into local time.
struct TickValue {
    DateTimeKind kind = DateTimeKind::Unspecified;
    int64_t ticks = 0;
};

bool IsValidDateTime(const DateTime& dateTime);
// Ticks of a valid date-time; a date-time outside 0001..9999 gives nullopt.
std::optional<int64_t> TicksFromDateTime(const DateTime& dateTime);
// The date-time of a tick count in 0..kMaxTicks; nullopt outside.
std::optional<DateTime> DateTimeFromTicks(int64_t ticks);

// The 64-bit form. For Unspecified and Utc, ticks must lie in 0..kMaxTicks; for Local they are
// the UTC instant's ticks (within kMaxUtcOffsetTicks of that range). Out-of-range input gives
// nullopt, never a value that would decode to something else.
std::optional<int64_t> EncodeTicks(DateTimeKind kind, int64_t ticks);
// Nullopt for a value no encoder writes (kind 3, a count past the last tick).
std::optional<TickValue> DecodeTicks(int64_t value);

// Decimal text with a leading minus sign when negative and no digit grouping.
std::string TickText(int64_t value);
// The inverse of TickText; nullopt for anything else (spaces, a plus sign, overflow, empty).
std::optional<int64_t> ParseTickText(std::string_view text);

}  // namespace engine
