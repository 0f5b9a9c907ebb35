// The screenshot tour: what its text names, and that it walks the real game to a screen by taps,
// keys and the wheel only.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/CommonSettingsSaveData.h"
#include "content/Content.h"
#include "content/MenuContent.h"
#include "tests/game/flow/GameSceneFixture.h"
#include "tools/autoplay/ScreenTour.h"
#include "tools/autoplay/ScreenshotMoment.h"

namespace flowtest {
namespace {

using autoplay::ScreenTour;
using Kind = ScreenTour::Step::Kind;

// One text holds six steps split at commas. A "key:", "wheel:" or "wait:" prefix selects the kind,
// and text without a prefix is a tap whose path may contain a slash.
TEST(ScreenTourParse, ReadsEveryKindOfStep) {
    const std::optional<std::vector<ScreenTour::Step>> steps = ScreenTour::Parse(
        "TitleButton,AgreeTermsPage/BackButton,key:Tab,key:Escape,wheel:-2.5@StatePicker,wait:1.5");
    // Stops the test here, since every line below dereferences the optional.
    ASSERT_TRUE(steps);
    ASSERT_EQ(steps->size(), 6u);
    EXPECT_EQ((*steps)[0].kind, Kind::Tap);
    EXPECT_EQ((*steps)[0].path, "TitleButton");
    EXPECT_EQ((*steps)[1].path, "AgreeTermsPage/BackButton");
    EXPECT_EQ((*steps)[2].kind, Kind::Key);
    EXPECT_EQ((*steps)[2].key, engine::KeyCode::Tab);
    EXPECT_EQ((*steps)[3].key, engine::KeyCode::Escape);
    EXPECT_EQ((*steps)[4].kind, Kind::Wheel);
    EXPECT_FLOAT_EQ((*steps)[4].amount, -2.5f);
    EXPECT_EQ((*steps)[4].path, "StatePicker");
    EXPECT_EQ((*steps)[5].kind, Kind::Wait);
    EXPECT_FLOAT_EQ((*steps)[5].amount, 1.5f);
}

TEST(ScreenTourParse, RefusesWhatItCannotRead) {
    // Each text breaks the form in its own way: an empty step at either end, a prefix with nothing
    // after it, a key name that does not exist, a wheel step without a target or a number, an
    // amount that is too large, negative or not a number, and an unknown prefix.
    for (const char* text : {"", "TitleButton,", ",TitleButton", "key:", "key:Fly", "wheel:2", "wheel:x@A",
                             "wheel:2@", "wheel:1000@A", "wait:", "wait:-1", "wait:nan", "what:ever"}) {
        // Declared inside the loop, so a message left by one text cannot satisfy the check for the
        // next.
        std::string error;
        EXPECT_FALSE(ScreenTour::Parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(ScreenshotMomentParse, ReadsTheFailedResult) {
    const std::optional<autoplay::ScreenshotMoment> moment = autoplay::ScreenshotMoment::Parse("failed");
    ASSERT_TRUE(moment);
    EXPECT_EQ(moment->kind(), autoplay::ScreenshotMoment::Kind::Failed);
    EXPECT_GT(moment->wait(), 0.5f);
}

class ScreenTourRun : public GameSceneFixture {
protected:
    // The text is dereferenced unchecked, so it must be one that Parse accepts. True means only
    // that the tour ended within the time; a tour that gave up is done as well, so callers must
    // also look at failed().
    bool RunTour(const std::string& text, float seconds) {
        auto& tour = engine().Provide(std::make_unique<ScreenTour>(engine(), *ScreenTour::Parse(text)));
        m_tour = &tour;
        return RunUntil([&tour] { return tour.done(); }, seconds);
    }
    // Borrowed from the engine, which is handed the tour in RunTour; null until then.
    ScreenTour* m_tour = nullptr;
};

TEST_F(ScreenTourRun, WalksThroughTheWizardIntoTheMenuByTapsKeysAndTheWheel) {
    engine().scenes().LoadSceneNow(content::kLaunchScene);
    ASSERT_TRUE(
        RunTour("TitleButton,UnitedStatesButton,SelectCountryPage/NextButton,wheel:-5@StatePicker,"
                "key:Enter,SelectBirthDayPage/NextButton,AgreeButton,ConfirmButton,SystemButton",
                60.0f));
    EXPECT_FALSE(m_tour->failed()) << m_tour->error();
    EXPECT_EQ(Tollvane::CommonSettingsSaveData::s_usStateNo, 5) << "the wheel chose California";
    EXPECT_TRUE(Shown(content::kRegulationUIManager));
}

TEST_F(ScreenTourRun, AnElementThatNeverShowsFailsTheTourNamingIt) {
    engine().scenes().LoadSceneNow(content::kLaunchScene);
    // The limit lies ten seconds beyond the tour's own search time, so the title can appear and be
    // tapped first and the tour still gives up by itself before RunUntil does.
    ASSERT_TRUE(RunTour("TitleButton,NoSuchButton", ScreenTour::kFindSeconds + 10.0f));
    EXPECT_TRUE(m_tour->failed());
    EXPECT_NE(m_tour->error().find("NoSuchButton"), std::string::npos);
}

}  // namespace
}  // namespace flowtest
