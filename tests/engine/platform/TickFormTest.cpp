/*
 * Checks the stored form of dates: a count of ticks in the low 62 bits of an integer, a kind in
 * the top two, written as decimal text. The tests follow a value through the three layers, from
 * calendar date to ticks, from ticks to the encoded number and from there to text, and back again.
 * Input outside the valid range must give an empty optional at whichever layer meets it.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/platform/TickForm.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;

TEST(TickFormTest, FirstOfJanuary2000UnspecifiedIsTheKnownText) {
    // Fields that are not named start at zero, so this is midnight.
    const std::optional<int64_t> ticks = engine::TicksFromDateTime({.year = 2000, .month = 1, .day = 1});
    ASSERT_TRUE(ticks);
    EXPECT_EQ(*ticks, 630'822'816'000'000'000);
    EXPECT_EQ(engine::TickText(*engine::EncodeTicks(DateTimeKind::Unspecified, *ticks)),
              "630822816000000000");
    EXPECT_EQ(*engine::TicksFromDateTime({.year = 1970, .month = 1, .day = 1}), engine::kUnixEpochTicks);
}

TEST(TickFormTest, DatesRoundTripThroughTicks) {
    // The dates sit where calendar rules change: 1600 and 2000 are leap years because 400 divides
    // them, 1900 is not, so its 28 February is followed by 1 March. A fraction of 9'999'999 is the
    // last tick before the next second.
    const DateTime dates[] = {
        {1, 1, 1, 0, 0, 0, 0},
        {1600, 2, 29, 12, 0, 0, 0},
        {1900, 2, 28, 23, 59, 59, 9'999'999},
        {1900, 3, 1, 0, 0, 0, 0},
        {2000, 2, 29, 6, 30, 15, 1'234'567},
        {2024, 12, 31, 23, 59, 59, 0},
        {9999, 12, 31, 23, 59, 59, 9'999'999},
    };
    for (const DateTime& date : dates) {
        const std::optional<int64_t> ticks = engine::TicksFromDateTime(date);
        ASSERT_TRUE(ticks) << date.year;
        EXPECT_EQ(engine::DateTimeFromTicks(*ticks), date)
            << date.year << "-" << date.month << "-" << date.day;
    }
    // The last entry is also the last tick there is, which ties the constant to the calendar.
    EXPECT_EQ(*engine::TicksFromDateTime(dates[6]), engine::kMaxTicks);
}

TEST(TickFormTest, ImpossibleDatesHaveNoTicks) {
    // The entries step just past a limit, such as 29 February in a year without one, month 13,
    // hour 24 or a fraction of a full second. Years run from 1 to 9999, so 0 and 10000 are
    // refused.
    const DateTime impossible[] = {
        {2001, 2, 29},
        {1900, 2, 29},
        {2000, 13, 1},
        {2000, 4, 31},
        {0, 12, 31},
        {10000, 1, 1},
        {2000, 1, 1, 24},
        {2000, 1, 1, 0, 60},
        {2000, 1, 1, 0, 0, 60},
        {2000, 1, 1, 0, 0, 0, 10'000'000},
    };
    for (const DateTime& date : impossible) EXPECT_FALSE(engine::TicksFromDateTime(date)) << date.year;
    EXPECT_FALSE(engine::DateTimeFromTicks(-1));
    EXPECT_FALSE(engine::DateTimeFromTicks(engine::kMaxTicks + 1));
}

TEST(TickFormTest, KindsOccupyTheTopTwoBits) {
    const int64_t ticks = 638'000'000'000'000'000;
    EXPECT_EQ(*engine::EncodeTicks(DateTimeKind::Unspecified, ticks), ticks);
    // Kind 1 sets bit 62 and leaves the sign bit clear, so a UTC value stays positive.
    EXPECT_EQ(*engine::EncodeTicks(DateTimeKind::Utc, ticks), ticks | (int64_t{1} << 62));
    const int64_t local = *engine::EncodeTicks(DateTimeKind::Local, ticks);
    EXPECT_LT(local, 0);
    // Kind 2 sets bit 63, the sign bit. Comparing as unsigned keeps the shift and the bits free of
    // sign trouble.
    EXPECT_EQ(static_cast<uint64_t>(local), (uint64_t{2} << 62) | static_cast<uint64_t>(ticks));
    EXPECT_EQ(engine::TickText(local).front(), '-');
}

TEST(TickFormTest, EveryKindDecodesBack) {
    for (DateTimeKind kind : {DateTimeKind::Unspecified, DateTimeKind::Utc, DateTimeKind::Local}) {
        // Zero and the largest count are the ends of the range, where a kind bit could most easily
        // mix with the ticks.
        for (int64_t ticks : {int64_t{0}, int64_t{630'822'816'000'000'000}, engine::kMaxTicks}) {
            const std::optional<engine::TickValue> decoded =
                engine::DecodeTicks(*engine::EncodeTicks(kind, ticks));
            ASSERT_TRUE(decoded);
            EXPECT_EQ(decoded->kind, kind);
            EXPECT_EQ(decoded->ticks, ticks);
        }
    }
}

TEST(TickFormTest, LocalInstantBeforeYearOneInUtcWrapsBy2ToThe62) {
    // Midnight of 1 January 0001 at UTC+09:00 is nine hours before the first tick in UTC.
    const int64_t utc = -9 * 3'600 * engine::kTicksPerSecond;
    const int64_t encoded = *engine::EncodeTicks(DateTimeKind::Local, utc);
    // Nine hours are 32'400 seconds or 324'000'000'000 ticks. The low 62 bits hold 2^62 minus that
    // amount, and the kind above them stays 2. The decoder has to turn such a large remainder back
    // into a negative count.
    EXPECT_EQ(static_cast<uint64_t>(encoded), (uint64_t{2} << 62) + (uint64_t{1} << 62) - 324'000'000'000u);
    const std::optional<engine::TickValue> decoded = engine::DecodeTicks(encoded);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->kind, DateTimeKind::Local);
    EXPECT_EQ(decoded->ticks, utc);
}

TEST(TickFormTest, ValuesNoEncoderWritesAreRefused) {
    EXPECT_FALSE(engine::EncodeTicks(DateTimeKind::Unspecified, -1));
    EXPECT_FALSE(engine::EncodeTicks(DateTimeKind::Utc, engine::kMaxTicks + 1));
    // A local value may lie before the first tick, but by no more than the largest UTC offset;
    // this is one tick further.
    EXPECT_FALSE(engine::EncodeTicks(DateTimeKind::Local, -engine::kMaxUtcOffsetTicks - 1));
    EXPECT_FALSE(engine::DecodeTicks(static_cast<int64_t>(uint64_t{3} << 62)));  // kind 3
    EXPECT_FALSE(engine::DecodeTicks(engine::kMaxTicks + 1));
    // Kind 1 with all 62 lower bits set, far more ticks than the maximum.
    EXPECT_FALSE(engine::DecodeTicks(INT64_MAX));
}

TEST(TickFormTest, TextIsPlainSignedDecimal) {
    EXPECT_EQ(engine::TickText(-8'585'000'000'000'000'000), "-8585000000000000000");
    EXPECT_EQ(engine::ParseTickText("-8585000000000000000"), -8'585'000'000'000'000'000);
    EXPECT_EQ(engine::ParseTickText("630822816000000000"), 630'822'816'000'000'000);
    // The whole text must be a number: spaces, a plus sign, separators and trailing letters are
    // refused. 9223372036854775808 is one more than the largest signed 64-bit value, and a lone
    // minus has no digits.
    for (const char* refused : {"", " 1", "1 ", "+1", "1,000", "0x10", "12a", "9223372036854775808", "-"}) {
        EXPECT_FALSE(engine::ParseTickText(refused)) << '"' << refused << '"';
    }
}

}  // namespace
