// The moments at which a screenshot run takes its picture: what each text names, and that the bot's
// run meets title, chain and clear in that order, each once its screen is really up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/WorkMainGame.h"
#include "content/Content.h"
#include "tests/game/flow/GameSceneFixture.h"
#include "tools/autoplay/Autoplay.h"
#include "tools/autoplay/ScreenshotMoment.h"

namespace flowtest {
namespace {

using autoplay::ScreenshotMoment;
using MomentKind = ScreenshotMoment::Kind;

// A fixed seed, so that the bot meets the same random draws on every run.
constexpr uint64_t kMomentSeed = 20261223;

// One text and what it must parse to. Fields that a kind does not use are expected to be zero:
// seconds belongs to a plain number, count to a chain, and wait to the part after the plus sign.
struct ParseCase {
    const char* text;
    MomentKind kind;
    float seconds;
    int count;
    float wait;
};

// The plus sign separates the moment from its extra wait: "chain:4+0.5" gives count 4 and wait
// 0.5, and "3+1.25" gives second 3 and wait 1.25. Without it, a number or a chain waits 0.
TEST(ScreenshotMomentParse, ReadsEveryForm) {
    const ParseCase cases[] = {
        {"12.5", MomentKind::Seconds, 12.5f, 0, 0.0f},   {"0", MomentKind::Seconds, 0.0f, 0, 0.0f},
        {"chain:4", MomentKind::Chain, 0.0f, 4, 0.0f},   {"chain:4+0.5", MomentKind::Chain, 0.0f, 4, 0.5f},
        {"clear+0", MomentKind::Clear, 0.0f, 0, 0.0f},   {"title+2", MomentKind::Title, 0.0f, 0, 2.0f},
        {"3+1.25", MomentKind::Seconds, 3.0f, 0, 1.25f}, {"failed+0.5", MomentKind::Failed, 0.0f, 0, 0.5f},
    };
    for (const ParseCase& c : cases) {
        const std::optional<ScreenshotMoment> moment = ScreenshotMoment::Parse(c.text);
        ASSERT_TRUE(moment) << c.text;
        EXPECT_EQ(moment->kind(), c.kind) << c.text;
        EXPECT_FLOAT_EQ(moment->seconds(), c.seconds) << c.text;
        EXPECT_EQ(moment->count(), c.count) << c.text;
        EXPECT_FLOAT_EQ(moment->wait(), c.wait) << c.text;
    }
}

// These three kinds get a wait of their own when the text gives none, while an explicit "+0"
// removes it, as "clear+0" shows above. Only lower bounds are checked, so the defaults can be
// tuned without touching this test.
TEST(ScreenshotMomentParse, TitleAndClearWaitForTheirScreensByDefault) {
    EXPECT_GT(ScreenshotMoment::Parse("title")->wait(), 1.0f);
    EXPECT_GT(ScreenshotMoment::Parse("clear")->wait(), 0.5f);
    EXPECT_GT(ScreenshotMoment::Parse("failed")->wait(), 0.5f);
}

TEST(ScreenshotMomentParse, RefusesWhatItCannotRead) {
    // Near misses matter most here: a chain of zero or fewer, a plus sign with no usable number, a
    // number with a unit, "fail" for "failed", and a count on a kind that takes none.
    for (const char* text : {"", "soon", "chain:", "chain:0", "chain:-2", "chain:x", "clear+", "clear+x",
                             "-1", "nan", "1e9", "title+-1", "12s", "fail", "failed:2"}) {
        // A fresh string for each text, so every refusal has to write its own message.
        std::string error;
        EXPECT_FALSE(ScreenshotMoment::Parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

class ScreenshotMomentRun : public GameSceneFixture {};

TEST_F(ScreenshotMomentRun, MeetsTitleChainAndClearInOrderDuringTheBotsFirstStage) {
    autoplay::Autoplay::Options options;
    options.stages = 1;
    std::string line;
    // Keeps the bot's result line, so that a run without a clear can say how its stage ended.
    options.onStage = [&line](const autoplay::StageResult& result) { line = result.Line(); };
    engine().Provide(std::make_unique<autoplay::Autoplay>(engine(), std::move(options)));
    // The title and the chain carry no wait, so their times are those of the events themselves.
    // The clear keeps its default wait, because its screen is checked below at the instant it is
    // met.
    ScreenshotMoment title = *ScreenshotMoment::Parse("title+0");
    ScreenshotMoment chain = *ScreenshotMoment::Parse("chain:2");
    ScreenshotMoment clear = *ScreenshotMoment::Parse("clear");
    ScreenshotMoment later = *ScreenshotMoment::Parse("1.5");
    // Seeded before the scene loads, so that everything the game draws from then on follows the
    // seed.
    engine().random().Seed(kMomentSeed);
    engine().scenes().LoadSceneNow(content::kLaunchScene);

    // A negative time means that the moment has not been met yet.
    double titleAt = -1.0, chainAt = -1.0, clearAt = -1.0, laterAt = -1.0;
    int hangingAtChain = 0;
    bool clearShownAtClear = false;
    // Stores the engine time of the first frame on which the moment is reached; after that the
    // moment is not asked again and the time stands.
    auto note = [this](ScreenshotMoment& moment, double& at) {
        if (at < 0.0 && moment.Reached(engine())) at = engine().time().time;
    };
    ASSERT_TRUE(RunUntil(
        [&] {
            note(title, titleAt);
            note(later, laterAt);
            if (chainAt < 0.0) {
                note(chain, chainAt);
                // Read on the very frame the chain is met, because the count goes on changing as
                // play continues.
                if (chainAt >= 0.0) hangingAtChain = Zephra::WorkMainGame::s_rescueNum;
            }
            if (clearAt < 0.0) {
                note(clear, clearAt);
                // Also taken on the frame of the clear; a look after the run would not prove that
                // the picture would have shown the screen.
                clearShownAtClear = clearAt >= 0.0 && Shown("ClearLogo") && Shown("NextButton");
            }
            return clearAt >= 0.0;
        },
        200.0f))
        << line;
    ASSERT_GE(clearAt, 0.0) << "the first stage was not cleared: " << line;
    EXPECT_GE(laterAt, 1.5);
    // Moments are noticed only when a frame is checked, so the time may overshoot 1.5 a little,
    // here by less than a thirtieth of a second.
    EXPECT_LT(laterAt, 1.5 + 1.0 / 30.0);
    EXPECT_GT(titleAt, 2.0);  // after the splash
    EXPECT_GT(chainAt, titleAt);
    EXPECT_GT(clearAt, chainAt);
    EXPECT_GE(hangingAtChain, 2);
    EXPECT_TRUE(clearShownAtClear);
}

// A failed stage (the craft shot down on purpose) meets "failed" once its result is up, and
// never "clear".
TEST_F(ScreenshotMomentRun, MeetsFailedOnlyOnceTheFailureResultIsUp) {
    Agree(Status::OptOut);
    ScreenshotMoment failed = *ScreenshotMoment::Parse("failed+0");
    ScreenshotMoment clear = *ScreenshotMoment::Parse("clear+0");
    LoadGame();
    Simulate(0.2f);
    StartPlay();
    // During normal play the moment must stay unmet, which makes the later change meaningful.
    EXPECT_FALSE(failed.Reached(engine()));
    // Raises the game's own failure signal directly, so no real collision has to be steered.
    MainGameUpdateManager::s_failedGame()();
    Step();
    EXPECT_FALSE(failed.Reached(engine())) << "the failure logo, not yet its result";
    // The text asked for no extra wait, so the delay seen here is that of the result itself.
    ASSERT_TRUE(RunUntil([&] { return failed.Reached(engine()); }, 2.0f));
    EXPECT_TRUE(Shown("FailedLogo"));
    EXPECT_TRUE(Shown("NextButton"));
    // With a wait of zero this would already be met if a failure counted as a clear.
    EXPECT_FALSE(clear.Reached(engine()));
}

}  // namespace
}  // namespace flowtest
