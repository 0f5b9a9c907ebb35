// Generated stages: every layout of many seeds passes the launch check and the catalogue's own rules,
// the same seed always makes the same layout (written out, it reads back the same), and the ranges
// reach past the hardest stage of the catalogue.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/StageGenerator.h"
#include "content/StageLayoutWriter.h"
#include "tests/game/stage/StageFixture.h"

namespace stagetest {
namespace {

using content::StageGenerator;
using content::StageLayout;
using content::StageLayoutWriter;
using Zephra::MainGameStageDefine;

const std::filesystem::path kGeneratorAssets = ZEPHRA_SOURCE_DIR "/assets";
// Turns the tuning's speed into units per second: a speed of 250 gives 250 × 0.02 = 5.
constexpr float kGeneratorStep = 0.02f;
constexpr uint64_t kSeeds = 400;

// Goes through FromJson, the reader that layouts are parsed with, so the text is held to the same
// field rules. The file name is only handed to the reader; nothing is opened here.
StageLayout ReadBack(const std::string& json) {
    return StageLayout::FromJson(engine::JsonReader(nlohmann::json::parse(json), "generated.json"));
}

// Rows as the launch check forms them: obstacles within 6 along z of the one before.
std::vector<std::vector<content::PlacedDesc>> RowsOf(const StageLayout& layout) {
    // A sorted copy, because the grouping below compares neighbours along z and the layout may
    // list its drums in another order.
    std::vector<content::PlacedDesc> drums = layout.obstacles;
    std::sort(drums.begin(), drums.end(),
              [](const auto& a, const auto& b) { return a.position.z < b.position.z; });
    std::vector<std::vector<content::PlacedDesc>> rows;
    for (const auto& drum : drums) {
        // The gap is measured from the last drum of the row, not from its first, so a row can
        // chain on: with a depth of 6, drums at z 60, 64 and 69 make one row although its ends are
        // 9 apart. The empty check must come first, since there is no last row to look at yet.
        if (rows.empty() || drum.position.z - rows.back().back().position.z > content::kObstacleRowDepth)
            rows.emplace_back();
        rows.back().push_back(drum);
    }
    return rows;
}

// The widest span of the floor (not the nominal course) that a row leaves free.
float WidestFreeSpan(const std::vector<content::PlacedDesc>& row, float floorHalf) {
    // Left edge first, so that the plain sort of pairs orders the drums from left to right.
    std::vector<std::pair<float, float>> spans;
    for (const auto& drum : row)
        spans.emplace_back(drum.position.x - 0.5f * drum.width, drum.position.x + 0.5f * drum.width);
    std::sort(spans.begin(), spans.end());
    float widest = 0.0f;
    // Sweeps from the left edge of a floor centred on x 0. With a half width of 5 and one drum 3
    // wide at x 0, the gaps are -5 to -1.5 and 1.5 to 5, so the result is 3.5.
    float from = -floorHalf;
    for (const auto& [left, right] : spans) {
        widest = std::max(widest, left - from);
        // The maximum keeps the sweep from stepping back when a narrow drum ends inside a wider
        // one already passed.
        from = std::max(from, right);
    }
    // The gap right of the last drum. An empty row yields the whole floor width.
    return std::max(widest, floorHalf - from);
}

class StageGeneratorTest : public StageFixture {
protected:
    // The root is set before anything loads, and the reset and unload drop what was read earlier.
    // The check must pass before the catalogue is read, because the loop below dereferences each
    // loaded layout; a fatal failure here skips the test body.
    void SetUp() override {
        resources().SetRoot(kGeneratorAssets);
        Zephra::MainGameDefine::Reset();
        resources().UnloadAll();
        content::RegisterStageContent(engine());
        ASSERT_THAT(resources().CheckRequiredAssets(), testing::IsEmpty());
        for (const auto& info : MainGameStageDefine::instance().stageInfos())
            catalogue.push_back(*resources().Load<StageLayout>(info.stage));
        // Seeds run from 0 without gaps, so the index into generated is the seed itself, which the
        // failure messages rely on.
        for (uint64_t seed = 0; seed < kSeeds; ++seed) generated.push_back(StageGenerator(seed).Generate());
    }
    std::vector<StageLayout> catalogue;
    std::vector<StageLayout> generated;
};

TEST_F(StageGeneratorTest, EveryLayoutPassesTheLaunchCheckAndTheCataloguesRules) {
    const float speed = Zephra::MainGameDefine::instance().playerSpeed() * kGeneratorStep;
    for (uint64_t seed = 0; seed < kSeeds; ++seed) {
        const StageLayout& layout = generated[seed];
        const auto errors = content::ValidateStageLayout(layout, engine().templates());
        for (const auto& error : errors) ADD_FAILURE() << "seed " << seed << ": " << error.Message();
        // Flight time from z 0 to the goal: at 5 units per second the allowed 25 to 45 seconds put
        // the goal between z 125 and 225.
        const float seconds = layout.goal.position.z / speed;
        EXPECT_GE(seconds, 25.0f) << "seed " << seed;
        EXPECT_LE(seconds, 45.0f) << "seed " << seed;
        // Fatal, because the floor width below is read from the front box.
        ASSERT_EQ(layout.floor.size(), 1u);
        EXPECT_FALSE(layout.gates.empty()) << "seed " << seed;
        for (const auto& gate : layout.gates)
            EXPECT_LT(gate.position.z, layout.goal.position.z) << "seed " << seed;
        const float floorHalf = 0.5f * layout.floor.front().size.x;
        for (const auto& row : RowsOf(layout)) {
            EXPECT_GE(WidestFreeSpan(row, floorHalf), content::kPassWidth)
                << "seed " << seed << ": the row at z " << row.front().position.z << " on the floor itself";
        }
    }
}

TEST_F(StageGeneratorTest, TheSameSeedMakesTheSameLayoutWhichReadsBackAsWritten) {
    for (uint64_t seed : {0ull, 7ull, 123456789ull, ~0ull}) {
        const std::string written = StageLayoutWriter::ToJson(StageGenerator(seed).Generate());
        // A new generator is built for each side, so equal text means the layout depends on the
        // seed alone.
        EXPECT_EQ(written, StageLayoutWriter::ToJson(StageGenerator(seed).Generate())) << seed;
        EXPECT_EQ(StageLayoutWriter::ToJson(ReadBack(written)), written) << seed;
    }
    // Without this, a generator that ignored its seed would pass the loop above.
    EXPECT_NE(StageLayoutWriter::ToJson(generated[1]), StageLayoutWriter::ToJson(generated[2]));
}

TEST_F(StageGeneratorTest, ItsRangesReachPastTheHardestCatalogueStage) {
    // The largest count found in any of the layouts, or 0 for an empty list.
    const auto most = [](const std::vector<StageLayout>& layouts, auto count) {
        size_t best = 0;
        for (const auto& layout : layouts) best = std::max(best, static_cast<size_t>(count(layout)));
        return best;
    };
    const auto people = [](const StageLayout& layout) { return layout.people.size(); };
    const auto enemies = [](const StageLayout& layout) { return layout.enemies.size(); };
    const auto drums = [](const StageLayout& layout) { return layout.obstacles.size(); };
    const auto widestRow = [](const StageLayout& layout) {
        size_t widest = 0;
        for (const auto& row : RowsOf(layout)) widest = std::max(widest, row.size());
        return widest;
    };
    EXPECT_GE(most(generated, people), most(catalogue, people));
    EXPECT_GE(most(generated, enemies), most(catalogue, enemies));
    EXPECT_GE(most(generated, drums), most(catalogue, drums));
    EXPECT_GE(most(generated, widestRow), most(catalogue, widestRow));
    const auto width = [](const StageLayout& layout) { return layout.floor.front().size.x; };
    const auto [narrowCatalogue, wideCatalogue] = std::minmax_element(
        catalogue.begin(), catalogue.end(), [&](auto& a, auto& b) { return width(a) < width(b); });
    const auto [narrowGenerated, wideGenerated] = std::minmax_element(
        generated.begin(), generated.end(), [&](auto& a, auto& b) { return width(a) < width(b); });
    EXPECT_LT(width(*narrowGenerated), width(*narrowCatalogue));
    EXPECT_GT(width(*wideGenerated), width(*wideCatalogue));
    // People right beside a drum (level with it, within 2 of its end), and some in the outer lanes.
    size_t beside = 0;
    size_t outer = 0;
    for (const auto& layout : generated) {
        for (const auto& person : layout.people) {
            outer += std::abs(person.position.x) >= 3.5f ? 1 : 0;
            for (const auto& drum : layout.obstacles) {
                // Distance from the nearer end of the drum, negative within its width. A person at
                // x 3 and a drum 3 wide at x 0 give 3 - 1.5 = 1.5, which counts.
                const float fromEnd = std::abs(person.position.x - drum.position.x) - 0.5f * drum.width;
                if (std::abs(person.position.z - drum.position.z) < 2.5f && fromEnd > 0.0f && fromEnd < 2.0f)
                    ++beside;
            }
        }
    }
    // More than one per layout on average. A person beside two drums is counted twice.
    EXPECT_GT(beside, kSeeds);
    EXPECT_GT(outer, kSeeds);
}

}  // namespace
}  // namespace stagetest
