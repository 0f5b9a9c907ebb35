/*
 * Checks how a tick value becomes the date text shown for an agreement. FormatDateTime is first
 * tried alone, with one fixed moment across the language numbers. AgreementDateText then runs the
 * whole path, from decimal tick text through the decoded kind to local time and the language's
 * form, with a clock fixed five hours behind UTC so the results don't depend on the machine. Text
 * that can't be read as a tick value must end as a dash.
 */
#include <gtest/gtest.h>

#include "engine/platform/Clock.h"
#include "engine/platform/TickForm.h"
#include "framework/regulation/AgreementDateText.h"

namespace {

using Tollvane::AgreementDateText;
using Tollvane::FormatDateTime;

// Hour 15 tells a 24-hour form from a 12-hour one, and day 23 can't be mistaken for a month.
constexpr engine::DateTime kAfternoon{2026, 12, 23, 15, 4, 5};

struct FormatCase {
    int32_t language;
    const char* text;
};

class DateFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(DateFormatTest, EachLanguageHasItsFixedForm) {
    EXPECT_EQ(FormatDateTime(kAfternoon, GetParam().language), GetParam().text);
}

// Numbers outside the language table, here 20 and -1, fall back to the year-first form with
// dashes.
INSTANTIATE_TEST_SUITE_P(
    Languages, DateFormatTest,
    testing::Values(FormatCase{0, "2026年12月23日 15:04:05"}, FormatCase{1, "12/23/2026 3:04:05 PM"},
                    FormatCase{2, "23/12/2026 15:04:05"}, FormatCase{3, "23/12/2026 15:04:05"},
                    FormatCase{4, "23.12.2026 15:04:05"}, FormatCase{10, "23-12-2026 15:04:05"},
                    FormatCase{12, "23.12.2026 15:04:05"}, FormatCase{13, "2026-12-23 15:04:05"},
                    FormatCase{14, "23.12.2026 15:04:05"}, FormatCase{15, "23/12/2026 15:04:05"},
                    FormatCase{16, "2026년 12월 23일 15:04:05"}, FormatCase{17, "2026年12月23日 15:04:05"},
                    FormatCase{18, "2026年12月23日 15:04:05"}, FormatCase{19, "23/12/2026 15:04:05"},
                    FormatCase{20, "2026-12-23 15:04:05"},  // no such language
                    FormatCase{-1, "2026-12-23 15:04:05"}));

// Hour 0 must read 12 AM and hour 12 must read 12 PM, so a plain hour modulo 12 would be wrong for
// both.
TEST(DateFormatTest, TheUsClockRunsFromTwelveAmToElevenPm) {
    EXPECT_EQ(FormatDateTime({2026, 1, 5, 0, 30, 0}, 1), "1/5/2026 12:30:00 AM");
    EXPECT_EQ(FormatDateTime({2026, 1, 5, 12, 0, 9}, 1), "1/5/2026 12:00:09 PM");
    EXPECT_EQ(FormatDateTime({2026, 1, 5, 9, 7, 0}, 0), "2026年1月5日 9:07:00");
    EXPECT_EQ(FormatDateTime({2026, 1, 5, 9, 7, 0}, 16), "2026년 1월 5일 9:07:00");
    EXPECT_EQ(FormatDateTime({1, 1, 1, 0, 0, 0}, 20), "0001-01-01 00:00:00");
}

class AgreementDateTest : public testing::Test {
protected:
    AgreementDateTest() { clock.SetFixedUtcOffset(-5 * 3600); }
    engine::Clock clock;
};

TEST_F(AgreementDateTest, ALocalValueIsShownInTheLocalTimeItWasWrittenIn) {
    const int64_t local = *engine::TicksFromDateTime(kAfternoon);
    // The encoder takes UTC ticks even for a Local value: 15:04:05 at UTC-5 is 20:04:05 UTC, so
    // five hours are added.
    const int64_t utc = local + 5 * 3600 * engine::kTicksPerSecond;
    const std::string text = engine::TickText(*engine::EncodeTicks(engine::DateTimeKind::Local, utc));
    ASSERT_EQ(text.front(), '-');
    EXPECT_EQ(AgreementDateText(text, 1, clock), "12/23/2026 3:04:05 PM");
}

TEST_F(AgreementDateTest, TheLoadDefaultIsShownAsItStandsAndAUtcValueMovesToLocalTime) {
    // This tick value is midnight on 1 January 2000 with no kind bits set. Shifting it by the
    // offset would show 7 PM on the last day of 1999.
    EXPECT_EQ(AgreementDateText("630822816000000000", 1, clock), "1/1/2000 12:00:00 AM");
    const int64_t utc = *engine::TicksFromDateTime({2026, 12, 23, 20, 4, 5});
    EXPECT_EQ(
        AgreementDateText(engine::TickText(*engine::EncodeTicks(engine::DateTimeKind::Utc, utc)), 0, clock),
        "2026年12月23日 15:04:05");
}

TEST_F(AgreementDateTest, TextThatIsNoTickValueGivesADash) {
    // Parsing is strict: a leading space, a plus sign or trailing letters are refused, as is
    // 9223372036854775808, one more than a signed 64-bit integer holds.
    for (const char* odd : {"", " 630822816000000000", "+1", "12ab", "9223372036854775808", "-1",
                            "3155378976000000000" /* one tick past 9999 */}) {
        EXPECT_EQ(AgreementDateText(odd, 1, clock), "-") << odd;
    }
}

}  // namespace
