// The bot at its lowest skill over the first stages of the catalogue with a fixed seed: it loses
// people to a roller cutting the chain, misses people that the enemies then set upon, and is shot
// down; the counts the game reports match what the bot saw happen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "content/Content.h"
#include "tests/game/flow/GameSceneFixture.h"
#include "tools/autoplay/Autoplay.h"

namespace flowtest {
namespace {

constexpr uint64_t kSeed = 20261223;
constexpr int kPlays = 6;
constexpr float kStageLimitSeconds = 120.0f;

// One run from a fresh install (its own asset and save folders).
class LowSkillRun : public GameSceneFixture {
public:
    std::vector<autoplay::StageResult> Play(uint64_t seed, int plays) {
        engine().random().Seed(seed);
        autoplay::Autoplay::Options options;
        options.stages = plays;
        options.skill = autoplay::BotSkill::kLowest;
        options.stageLimitSeconds = kStageLimitSeconds;
        options.onStage = [](const autoplay::StageResult&) {};
        auto& bot = engine().Provide(std::make_unique<autoplay::Autoplay>(engine(), std::move(options)));
        engine().scenes().LoadSceneNow(content::kLaunchScene);
        EXPECT_TRUE(RunUntil([&bot] { return bot.done(); },
                             static_cast<float>(plays) * (kStageLimitSeconds + 15.0f)));
        return bot.results();
    }

private:
    void TestBody() override {}
};

std::vector<std::string> LinesOf(const std::vector<autoplay::StageResult>& results) {
    std::vector<std::string> lines;
    for (const autoplay::StageResult& result : results) lines.push_back(result.Line());
    return lines;
}

TEST(LowSkillRun, LosesPeopleToACutAnEnemyAndAShootDownAndTheGameCountsWhatTheBotSaw) {
    LowSkillRun run;
    const std::vector<autoplay::StageResult> results = run.Play(kSeed, kPlays);
    ASSERT_EQ(results.size(), static_cast<size_t>(kPlays));
    autoplay::RunSummary summary;
    int cut = 0;
    int attacked = 0;
    int shotDownLost = 0;
    for (const autoplay::StageResult& result : results) {
        summary.Add(result);
        cut += result.cut;
        attacked += result.attacked;
        shotDownLost += result.shotDownLost;
        std::printf("%s (seen: caught %d cut %d shot-down chain %d attacked %d)\n", result.Line().c_str(),
                    result.seenCaught, result.cut, result.shotDownLost, result.attacked);
        // The game's counts against the bot's eyes: every catch it saw, every loss it saw.
        EXPECT_EQ(result.caught, result.seenCaught) << result.Line();
        EXPECT_EQ(result.lost, result.cut + result.shotDownLost) << result.Line();
        EXPECT_EQ(result.cleared, !result.shotDown) << result.Line();
    }
    std::printf("%s\n", summary.Line().c_str());
    EXPECT_GT(cut, 0) << "a roller cut the chain";
    EXPECT_GT(attacked, 0) << "an enemy set upon a missed person";
    EXPECT_GT(summary.shotDown, 0) << "the craft was shot down";
    EXPECT_GT(shotDownLost, 0) << "with people hanging";
    EXPECT_LT(summary.cleared, summary.played) << "the lowest skill fails some stages";
}

}  // namespace
}  // namespace flowtest

namespace flowtest {
namespace {

// The seed draws the bot's reactions and aim as well as the game's own numbers: the same stages
// played with another seed come out otherwise.
TEST(LowSkillRun, AnotherSeedPlaysTheSameStagesOtherwise) {
    std::vector<std::vector<std::string>> runs;
    for (uint64_t seed : {kSeed, kSeed + 1}) {
        LowSkillRun run;
        runs.push_back(LinesOf(run.Play(seed, 2)));
        ASSERT_EQ(runs.back().size(), 2u);
        EXPECT_THAT(runs.back().front(), ::testing::StartsWith("stage 1: ")) << "the same first stage";
    }
    EXPECT_NE(runs[0], runs[1]) << ::testing::PrintToString(runs);
}

}  // namespace
}  // namespace flowtest
