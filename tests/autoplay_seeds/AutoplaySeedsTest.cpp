// The bot at its top skill over the whole catalogue with the default seed and nine others, each from
// a fresh install: at least 95 % of the plays clear (a retry is a play), and the seeds do not all
// play alike. Prints the run's summary.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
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

TEST(AutoplaySeeds, ClearsNearlyEveryStageWithTheDefaultSeedAndNineOthers) {
    autoplay::RunSummary summary;
    std::vector<std::vector<std::string>> runs;
    for (uint64_t seed : kSeeds) {
        SeededRun run;
        const std::vector<autoplay::StageResult> results = run.Play(seed);
        EXPECT_EQ(results.size(), static_cast<size_t>(autoplay::Autoplay::CatalogueSize()))
            << "seed " << seed;
        runs.emplace_back();
        for (const autoplay::StageResult& result : results) {
            summary.Add(result);
            runs.back().push_back(result.Line());
            EXPECT_LE(result.seconds, kStageLimitSeconds) << "seed " << seed << ": " << result.Line();
        }
    }
    std::printf("%s\n", summary.Line().c_str());
    EXPECT_GE(summary.cleared * 100, summary.played * 95) << summary.Line();
    EXPECT_GE(summary.caught * 100, summary.people * 80) << summary.Line();
    EXPECT_NE(std::count(runs.begin(), runs.end(), runs.front()), static_cast<long>(runs.size()))
        << "every seed played the same game";
}

}  // namespace
}  // namespace flowtest
