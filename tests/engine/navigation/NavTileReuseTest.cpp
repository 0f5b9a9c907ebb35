/*
 * Checks that letting navigation tiles take over each other's layers changes nothing in the
 * result. Each floor is built twice from the same boxes and settings, once with every tile built
 * on its own and once with reuse, and the two outputs are compared whole. A least number of reused
 * tiles per case keeps the comparison from passing merely because no reuse took place.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/navigation/NavMeshBuild.h"

namespace navtest {
namespace {

using engine::NavMeshBox;
using engine::TileReuse;
using engine::Vec3;

struct ReuseCase {
    std::string name;
    std::vector<NavMeshBox> boxes;
    // A lower bound, so more reuse is fine. At 0, as for the turned floor, only the equality of
    // the results is tested.
    int leastReused;  // tiles that must take another's layers
};

// GoogleTest finds this by argument-dependent lookup and prints the case by name in its messages,
// so it must stay in the namespace of ReuseCase.
void PrintTo(const ReuseCase& reuseCase, std::ostream* out) {
    *out << reuseCase.name;
}

// The pitch is applied first and the yaw after it, so a ramp tips about its own x axis and is then
// turned about the vertical.
NavMeshBox Box(Vec3 centre, Vec3 size, float yawDegrees = 0.0f, float pitchDegrees = 0.0f) {
    const engine::Quat yaw = glm::angleAxis(glm::radians(yawDegrees), Vec3(0.0f, 1.0f, 0.0f));
    const engine::Quat pitch = glm::angleAxis(glm::radians(pitchDegrees), Vec3(1.0f, 0.0f, 0.0f));
    return {centre, size, yaw * pitch};
}

// Floors a stage is made of, and ones that break the repetition: steps, a ramp, a wall across, a
// second level, a floor several tiles wide, a floor turned so no two tiles are alike.
std::vector<ReuseCase> Cases() {
    // Runs in z from 147.5 - 159.5 = -12 to 307, so unlike the next case it does not start at 0.
    const NavMeshBox course = Box(Vec3(0.0f, -0.5f, 147.5f), Vec3(8.0f, 1.0f, 319.0f));
    return {
        {"long course", {course}, 20},
        {"course from a round start", {Box(Vec3(0.0f, -0.5f, 100.0f), Vec3(8.0f, 1.0f, 200.0f))}, 10},
        {"steps and a ramp on the course",
         {course, Box(Vec3(2.0f, 0.2f, 60.0f), Vec3(3.0f, 0.4f, 20.0f)),
          Box(Vec3(-2.0f, 0.3f, 120.0f), Vec3(2.0f, 0.2f, 12.0f), 0.0f, 15.0f)},
         10},
        {"a wall across and a second level",
         {course, Box(Vec3(0.0f, 1.5f, 200.0f), Vec3(8.0f, 3.0f, 1.0f)),
          Box(Vec3(0.0f, 3.5f, 250.0f), Vec3(6.0f, 0.5f, 30.0f))},
         10},
        {"several tiles wide", {Box(Vec3(0.0f, -0.5f, 60.0f), Vec3(40.0f, 1.0f, 120.0f))}, 10},
        {"turned floor", {Box(Vec3(0.0f, -0.5f, 40.0f), Vec3(8.0f, 1.0f, 80.0f), 17.0f)}, 0},
    };
}

class NavTileReuseTest : public ::testing::TestWithParam<ReuseCase> {
protected:
    void SetUp() override { engine::Log::SetConsoleEnabled(false); }
};

TEST_P(NavTileReuseTest, TakenLayersAreTheBytesTheTileWouldBuild) {
    const ReuseCase& reuseCase = GetParam();
    const engine::NavMeshBuildSettings settings;
    const auto own = engine::BuildNavMesh(reuseCase.boxes, settings, TileReuse::None);
    const auto taken = engine::BuildNavMesh(reuseCase.boxes, settings, TileReuse::SameFields);
    // Two empty meshes would compare equal, so the reference has to hold something before the rest
    // has meaning.
    ASSERT_FALSE(own->empty());
    EXPECT_EQ(own->tilesReused, 0);
    EXPECT_GE(taken->tilesReused, reuseCase.leastReused);
    EXPECT_EQ(taken->layers, own->layers);
    EXPECT_EQ(taken->surface, own->surface);
    EXPECT_EQ(taken->surfaceLift, own->surfaceLift);
}

INSTANTIATE_TEST_SUITE_P(Floors, NavTileReuseTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ReuseCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 // GoogleTest allows only letters, digits and underscores here:
                                 // "long course" becomes "long_course". The cast is needed because
                                 // isalnum is undefined for negative char values.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace navtest
