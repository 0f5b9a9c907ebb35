// The bot over the whole stage catalogue with the default seed, headless and in-process: the game's
// end-to-end check from a fresh install to the last stage's result.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Content.h"
#include "game/stage/MainGameStageDefine.h"
#include "tests/game/flow/GameSceneFixture.h"
#include "tools/autoplay/Autoplay.h"

namespace flowtest {
namespace {

constexpr uint64_t kDefaultSeed = 20261223;
constexpr float kStageLimitSeconds = 120.0f;

class AutoplayRun : public GameSceneFixture {
protected:
    autoplay::Autoplay& StartBot(int stages) {
        engine().random().Seed(kDefaultSeed);
        autoplay::Autoplay::Options options;
        options.stages = stages;
        options.stageLimitSeconds = kStageLimitSeconds;
        options.onStage = [this](const autoplay::StageResult& result) { lines.push_back(result.Line()); };
        auto& bot = engine().Provide(std::make_unique<autoplay::Autoplay>(engine(), std::move(options)));
        engine().scenes().LoadSceneNow(content::kLaunchScene);
        return bot;
    }
    std::vector<std::string> lines;
};

TEST_F(AutoplayRun, ClearsEveryStageOfTheCatalogueFromAFreshInstall) {
    const int stages = static_cast<int>(Zephra::MainGameStageDefine::instance().stageInfos().size());
    ASSERT_GT(stages, 0);
    autoplay::Autoplay& bot = StartBot(0);
    // Per stage: the wizard or title, the play's limit, the result.
    const float limit = static_cast<float>(stages) * (kStageLimitSeconds + 15.0f);
    ASSERT_TRUE(RunUntil([&bot] { return bot.done(); }, limit)) << ::testing::PrintToString(lines);
    ASSERT_EQ(bot.results().size(), static_cast<size_t>(stages)) << ::testing::PrintToString(lines);
    for (const autoplay::StageResult& result : bot.results()) {
        EXPECT_TRUE(result.cleared) << result.Line();
        EXPECT_GT(result.caught, 0) << result.Line();
        EXPECT_LT(result.seconds, kStageLimitSeconds) << result.Line();
        EXPECT_GE(result.caught, result.stored + result.lost) << result.Line();
    }
    EXPECT_TRUE(bot.allCleared());
    for (int i = 0; i < stages; ++i) EXPECT_EQ(bot.results()[i].stage, i + 1);
    RecordProperty("lines", ::testing::PrintToString(lines));
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
}

}  // namespace
}  // namespace flowtest
