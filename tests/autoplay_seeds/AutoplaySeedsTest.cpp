// The bot over the whole catalogue with the default seed and nine others, each from a fresh install:
// every stage must be cleared with every seed. Prints the clear rate.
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

constexpr uint64_t kSeeds[] = {20261223, 1, 7, 42, 99, 1234, 31337, 65535, 271828, 314159};
constexpr float kStageLimitSeconds = 120.0f;

// One run from a fresh install (its own asset and save folders) with one seed.
class SeededRun : public GameSceneFixture {
public:
    std::vector<autoplay::StageResult> Play(uint64_t seed) {
        engine().random().Seed(seed);
        autoplay::Autoplay::Options options;
        options.stageLimitSeconds = kStageLimitSeconds;
        options.onStage = [](const autoplay::StageResult&) {};
        auto& bot = engine().Provide(std::make_unique<autoplay::Autoplay>(engine(), std::move(options)));
        engine().scenes().LoadSceneNow(content::kLaunchScene);
        const float limit =
            static_cast<float>(autoplay::Autoplay::CatalogueSize()) * (kStageLimitSeconds + 15.0f);
        RunUntil([&bot] { return bot.done(); }, limit);
        return bot.results();
    }

private:
    void TestBody() override {}
};

TEST(AutoplaySeeds, ClearsEveryStageWithTheDefaultSeedAndNineOthers) {
    int played = 0;
    int cleared = 0;
    int stagesPerRun = 0;
    for (uint64_t seed : kSeeds) {
        SeededRun run;
        const std::vector<autoplay::StageResult> results = run.Play(seed);
        stagesPerRun = autoplay::Autoplay::CatalogueSize();
        EXPECT_EQ(results.size(), static_cast<size_t>(stagesPerRun)) << "seed " << seed;
        for (const autoplay::StageResult& result : results) {
            ++played;
            cleared += result.cleared;
            EXPECT_TRUE(result.cleared) << "seed " << seed << ": " << result.Line();
        }
    }
    const int planned = stagesPerRun * static_cast<int>(std::size(kSeeds));
    std::printf("autoplay: %d/%d stages cleared over %zu seeds (%.0f%%)\n", cleared, planned,
                std::size(kSeeds), planned > 0 ? 100.0 * cleared / planned : 0.0);
    EXPECT_EQ(played, planned);
    EXPECT_EQ(cleared, planned);
}

}  // namespace
}  // namespace flowtest
