/*
 * Checks how the clock turns instants into local time and into stored tick values and back. Tests
 * pin the instant, the offset or both on a Clock, or set the TZ variable through ZoneTest to
 * exercise the system's own zone rules. TZ belongs to the whole process, so the fixture restores
 * it after each test that uses it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "engine/platform/Clock.h"

namespace {

using engine::Clock;
using engine::DateTime;

constexpr int64_t kHour = 3'600 * engine::kTicksPerSecond;

// A date that does not exist makes value() throw, so a mistyped date fails the test instead of
// passing as some number.
int64_t TicksOf(const DateTime& date) {
    return engine::TicksFromDateTime(date).value();
}

// Sets TZ for one test and puts the old value back.
class ZoneTest : public ::testing::Test {
protected:
    ZoneTest() {
        // The text is copied because a later setenv may overwrite what getenv points to. An empty
        // optional means that TZ was not set, which differs from being set to an empty text.
        if (const char* old = std::getenv("TZ")) m_oldZone = old;
    }
    ~ZoneTest() override {
        if (m_oldZone) {
            setenv("TZ", m_oldZone->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // The C library keeps its own reading of TZ, and tzset makes it read the variable again.
        tzset();
    }
    static void UseZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    std::optional<std::string> m_oldZone;
};

TEST(ClockTest, FixedInstantAndOffsetGiveThatLocalTime) {
    Clock clock;
    clock.SetFixedNow(TicksOf({2026, 3, 14, 23, 30, 0, 5}));
    clock.SetFixedUtcOffset(2 * 3'600);
    const engine::LocalDateTime now = clock.Now();
    // 23:30 plus two hours crosses midnight, so the day changes as well. The last field, 5 ticks,
    // must come through unchanged.
    EXPECT_EQ(now.dateTime, (DateTime{2026, 3, 15, 1, 30, 0, 5}));
    EXPECT_EQ(now.utcOffsetSeconds, 7'200);
}

TEST(ClockTest, SystemClockIsNearTheSystemTime) {
    Clock clock;
    const int64_t seconds = (clock.UtcNowTicks() - engine::kUnixEpochTicks) / engine::kTicksPerSecond;
    // Both clocks are read one after the other, so a few seconds of difference are allowed.
    EXPECT_LE(std::abs(seconds - static_cast<int64_t>(std::time(nullptr))), 5);
}

struct ZoneCase {
    const char* zone;
    DateTime utc;
    int expectedOffsetSeconds;
};

class ClockZoneTest : public ZoneTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(ClockZoneTest, OffsetComesFromTheSystemZoneAtThatInstant) {
    UseZone(GetParam().zone);
    Clock clock;
    EXPECT_EQ(clock.UtcOffsetSecondsAt(TicksOf(GetParam().utc)), GetParam().expectedOffsetSeconds);
}

TEST_P(ClockZoneTest, LocalValueWrittenNowIsNegativeAndDecodesToTheSameLocalTime) {
    UseZone(GetParam().zone);
    Clock clock;
    clock.SetFixedNow(TicksOf(GetParam().utc));
    const engine::LocalDateTime now = clock.Now();

    const std::string text = engine::TickText(clock.EncodeNowLocal());
    // The local kind sets the top bit of the 64-bit value, which makes the signed text start with
    // a minus.
    ASSERT_EQ(text.front(), '-');
    const std::optional<int64_t> parsed = engine::ParseTickText(text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(clock.DecodeToLocal(*parsed), now);
    // Taking the offset off the local time must lead back to the instant the clock was given.
    EXPECT_EQ(TicksOf(now.dateTime) - int64_t{now.utcOffsetSeconds} * engine::kTicksPerSecond,
              TicksOf(GetParam().utc));
}

// POSIX zone texts count hours west of Greenwich, so "JST-9" lies 9 hours ahead of UTC. The
// EST5EDT rule has summer time from the second Sunday in March to the first Sunday in November,
// which gives -5 hours in January and -4 in July. The angle brackets allow a zone name with digits
// and a sign.
INSTANTIATE_TEST_SUITE_P(
    Zones, ClockZoneTest,
    ::testing::Values(ZoneCase{"UTC0", {2026, 6, 1, 12, 0, 0, 0}, 0},
                      ZoneCase{"JST-9", {2026, 12, 31, 20, 0, 0, 0}, 9 * 3'600},
                      ZoneCase{"EST5EDT,M3.2.0,M11.1.0", {2026, 1, 15, 12, 0, 0, 0}, -5 * 3'600},
                      ZoneCase{"EST5EDT,M3.2.0,M11.1.0", {2026, 7, 15, 12, 0, 0, 0}, -4 * 3'600},
                      ZoneCase{"IST-5:30", {2026, 7, 15, 12, 0, 0, 1'234'567}, 5 * 3'600 + 1'800},
                      ZoneCase{"<-0930>9:30", {2026, 7, 15, 3, 0, 0, 0}, -(9 * 3'600 + 1'800)}));

TEST_F(ZoneTest, UtcValueDecodesIntoLocalAndUnspecifiedStaysAsStored) {
    UseZone("JST-9");
    Clock clock;
    const int64_t noon = TicksOf({2000, 1, 1, 12, 0, 0, 0});
    const std::optional<engine::LocalDateTime> fromUtc =
        clock.DecodeToLocal(*engine::EncodeTicks(engine::DateTimeKind::Utc, noon));
    ASSERT_TRUE(fromUtc);
    // Noon in UTC is 21:00 nine hours further east. The unspecified value below names no zone, so
    // it must not be shifted.
    EXPECT_EQ(fromUtc->dateTime, (DateTime{2000, 1, 1, 21, 0, 0, 0}));

    const std::optional<engine::LocalDateTime> unspecified = clock.DecodeToLocal(630'822'816'000'000'000);
    ASSERT_TRUE(unspecified);
    EXPECT_EQ(unspecified->dateTime, (DateTime{2000, 1, 1, 0, 0, 0, 0}));
}

TEST(ClockTest, LocalTimeNearYearOneEastOfGreenwichSurvivesTheWrap) {
    Clock clock;
    clock.SetFixedUtcOffset(9 * 3'600);
    // In UTC this is 8 hours before the first tick, a negative number that still has to be
    // encoded.
    clock.SetFixedNow(-9 * kHour + kHour);  // 01:00 local on 1 January 0001
    const int64_t encoded = clock.EncodeNowLocal();
    const std::optional<engine::LocalDateTime> decoded = clock.DecodeToLocal(encoded);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->dateTime, (DateTime{1, 1, 1, 1, 0, 0, 0}));
}

TEST(ClockTest, GarbageTickValuesDecodeToNothing) {
    Clock clock;
    clock.SetFixedUtcOffset(0);
    EXPECT_FALSE(clock.DecodeToLocal(-1));  // kind 3
    // Its top two bits are 01, a valid kind, but the remaining 62 bits exceed the last tick of the
    // year 9999.
    EXPECT_FALSE(clock.DecodeToLocal(INT64_MAX));
}

}  // namespace
