// The bot over the whole stage catalogue with the default seed, headless and in-process: the game's
// end-to-end check from a fresh install to the last stage's result.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Content.h"
#include "game/stage/MainGameStageDefine.h"
#include "tests/game/flow/GameSceneFixture.h"
#include "tests/scenarios/LauncherProcess.h"
#include "tools/autoplay/Autoplay.h"

namespace flowtest {
namespace {

constexpr uint64_t kDefaultSeed = 20261223;
// Game seconds allowed for one play; the tests add slack on top for the scenes around it.
constexpr float kBotStageLimitSeconds = 120.0f;

class AutoplayRun : public GameSceneFixture {
protected:
    // Seeds the random numbers before the bot and the launch scene exist, so that their draws
    // follow from the seed. The engine owns the bot, and the returned reference is good only while
    // the fixture's engine lives. A stages value of 0 plays the whole catalogue once.
    autoplay::Autoplay& StartBot(int stages, float stageLimitSeconds = kBotStageLimitSeconds) {
        engine().random().Seed(kDefaultSeed);
        autoplay::Autoplay::Options options;
        options.stages = stages;
        options.stageLimitSeconds = stageLimitSeconds;
        // Lines are gathered as each stage ends, so a run that times out can still print how far
        // it got.
        options.onStage = [this](const autoplay::StageResult& result) { lines.push_back(result.Line()); };
        auto& bot = engine().Provide(std::make_unique<autoplay::Autoplay>(engine(), std::move(options)));
        engine().scenes().LoadSceneNow(content::kLaunchScene);
        return bot;
    }
    std::vector<std::string> lines;
};

TEST_F(AutoplayRun, ClearsEveryStageOfTheCatalogueFromAFreshInstall) {
    // The expected count comes from the catalogue itself, so added stages are covered without
    // changing the test.
    const int stages = static_cast<int>(Zephra::MainGameStageDefine::instance().stageInfos().size());
    ASSERT_GT(stages, 0);
    autoplay::Autoplay& bot = StartBot(0);
    // Per stage: the wizard or title, the play's limit, the result.
    const float limit = static_cast<float>(stages) * (kBotStageLimitSeconds + 15.0f);
    ASSERT_TRUE(RunUntil([&bot] { return bot.done(); }, limit)) << ::testing::PrintToString(lines);
    ASSERT_EQ(bot.results().size(), static_cast<size_t>(stages)) << ::testing::PrintToString(lines);
    for (const autoplay::StageResult& result : bot.results()) {
        EXPECT_TRUE(result.cleared) << result.Line();
        EXPECT_GT(result.caught, 0) << result.Line();
        EXPECT_LT(result.seconds, kBotStageLimitSeconds) << result.Line();
        // Not an equality: somebody caught may be neither stored nor lost when the stage ends.
        EXPECT_GE(result.caught, result.stored + result.lost) << result.Line();
    }
    EXPECT_TRUE(bot.allCleared());
    // Results must come in catalogue order, numbered from 1.
    for (int i = 0; i < stages; ++i) EXPECT_EQ(bot.results()[i].stage, i + 1);
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
}

TEST_F(AutoplayRun, StopsAfterTheStagesAskedForAndWrapsPastTheCatalogue) {
    // One more than the catalogue holds, so the last play has to go past its end.
    const int stages = autoplay::Autoplay::CatalogueSize() + 1;
    autoplay::Autoplay& bot = StartBot(stages);
    ASSERT_TRUE(RunUntil([&bot] { return bot.done(); }, static_cast<float>(stages) * 140.0f));
    ASSERT_EQ(bot.results().size(), static_cast<size_t>(stages)) << ::testing::PrintToString(lines);
    // The reported number keeps counting past the catalogue: with N stages the extra play is N +
    // 1, not 1 again.
    EXPECT_EQ(bot.results().back().stage, stages);
    EXPECT_TRUE(bot.allCleared()) << ::testing::PrintToString(lines);
    const size_t played = bot.results().size();
    // Five more seconds, 300 frames, give a bot that had not really stopped time to start another
    // play or press again.
    Simulate(5.0f);
    EXPECT_EQ(bot.results().size(), played) << "a finished bot plays on no further";
    EXPECT_FALSE(input().GetMouseButton(engine::PointerButton::Left)) << "and leaves no finger down";
}

TEST_F(AutoplayRun, APlayLongerThanTheLimitIsAFailureAndEndsTheRun) {
    // Three seconds are too short to clear the first stage, so the limit is what ends this play.
    // The single result expected below shows that a failure stops the run, although 0 asked for
    // the whole catalogue.
    autoplay::Autoplay& bot = StartBot(0, 3.0f);
    ASSERT_TRUE(RunUntil([&bot] { return bot.done(); }, 60.0f));
    ASSERT_EQ(bot.results().size(), 1u);
    const autoplay::StageResult& result = bot.results().front();
    EXPECT_FALSE(result.cleared);
    EXPECT_EQ(result.stage, 1);
    EXPECT_GE(result.seconds, 3.0f);
    // The play must be cut off within about six frames of the limit.
    EXPECT_LT(result.seconds, 3.1f);
    EXPECT_THAT(result.Line(), ::testing::StartsWith("stage 1: failed caught "));
    EXPECT_FALSE(bot.allCleared());
}

// Fewer stages than the catalogue holds, three seeds: each pass plays the same two stages (the clears
// of the pass before moved the saved stage on), not the same way, and the summary counts all six.
TEST(AutoplaySeedPasses, EveryPassReplaysTheSameStages) {
    // Runs the real launcher as a separate process, so all that can be checked is its exit status
    // and printed output.
    const launchertest::LauncherRun run =
        launchertest::RunLauncher({"--headless", "--autoplay", "--stages", "2", "--seeds", "3"});
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    std::vector<std::string> stages;
    // The first match may sit at the very start of the output, with no newline before it. Later
    // searches require one, so the word inside a line is not counted, and at + 1 steps past the
    // match just handled.
    for (size_t at = run.output.find("stage "); at != std::string::npos;
         at = run.output.find("\nstage ", at + 1)) {
        // Skips the newline of later matches; the cut at the colon then leaves "stage 1" from
        // "stage 1: clear ...".
        const size_t from = run.output[at] == '\n' ? at + 1 : at;
        stages.push_back(run.output.substr(from, run.output.find(':', from) - from));
    }
    EXPECT_THAT(stages,
                ::testing::ElementsAre("stage 1", "stage 2", "stage 1", "stage 2", "stage 1", "stage 2"))
        << run.output;
    EXPECT_THAT(run.output, ::testing::HasSubstr("autoplay: 6/6 cleared, "));
    // Each pass reseeds the bot's reactions and aim too: the passes do not all play alike.
    std::vector<std::string> lines;
    // The same walk as above, but keeping whole lines so that outcomes and times can be compared.
    for (size_t at = run.output.find("stage "); at != std::string::npos;
         at = run.output.find("\nstage ", at + 1)) {
        const size_t from = run.output[at] == '\n' ? at + 1 : at;
        lines.push_back(run.output.substr(from, run.output.find('\n', from) - from));
    }
    ASSERT_EQ(lines.size(), 6u) << run.output;
    EXPECT_FALSE(lines[0] == lines[2] && lines[1] == lines[3] && lines[2] == lines[4] && lines[3] == lines[5])
        << run.output;
}

// Each Add is one play, so stage 2 counts twice. Caught is 15 + 4 + 18 = 37 of 16 + 20 + 20 = 56
// people, and lost is 1 + 3 + 0 = 4. Stored people do not appear in the line.
TEST(AutoplaySummary, CountsClearsCatchesOfAllPeopleLossesAndShootDowns) {
    autoplay::RunSummary summary;
    summary.Add({.stage = 1, .cleared = true, .caught = 15, .stored = 14, .lost = 1, .people = 16});
    summary.Add({.stage = 2, .caught = 4, .lost = 3, .people = 20, .shotDown = true});
    summary.Add({.stage = 2, .cleared = true, .caught = 18, .stored = 18, .people = 20});
    EXPECT_EQ(summary.Line(), "autoplay: 2/3 cleared, 37/56 caught, 4 lost, 1 shot down");
    // A summary with no plays must still print a full line of zeros.
    EXPECT_EQ(autoplay::RunSummary{}.Line(), "autoplay: 0/0 cleared, 0/0 caught, 0 lost, 0 shot down");
}

TEST(AutoplayLine, NamesTheStageItsOutcomeTheCountsAndTheFlightTime) {
    // The time is printed with one decimal, so 40.44 becomes 40.4.
    const autoplay::StageResult cleared{
        .stage = 2, .cleared = true, .caught = 19, .stored = 6, .lost = 1, .seconds = 40.44f};
    EXPECT_EQ(cleared.Line(), "stage 2: clear caught 19 stored 6 lost 1 time 40.4s");
    // Fields left out keep their defaults: not cleared reads as "failed", and the missing counts
    // print as 0.
    const autoplay::StageResult failed{.stage = 1, .caught = 0, .seconds = 3.0f};
    EXPECT_EQ(failed.Line(), "stage 1: failed caught 0 stored 0 lost 0 time 3.0s");
    // The generated flag changes the leading word only; number, outcome and counts keep their
    // form.
    const autoplay::StageResult generated{
        .stage = 3, .cleared = true, .caught = 9, .stored = 9, .seconds = 30.0f, .generated = true};
    EXPECT_EQ(generated.Line(), "generated 3: clear caught 9 stored 9 lost 0 time 30.0s");
}

}  // namespace
}  // namespace flowtest
