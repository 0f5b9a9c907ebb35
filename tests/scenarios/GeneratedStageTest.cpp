// Generated stages in the game: a layout written by stagegen plays as the first stage of a scratch
// catalogue with no change, and --generated plays generated stages without moving the stored stage.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/TemporaryFolder.h"
#include "tests/scenarios/LauncherProcess.h"

namespace {

namespace fs = std::filesystem;

// Expects stagegen in the same folder as the launcher, so the build has to place the two programs
// side by side.
fs::path StagegenPath() {
    return launchertest::LauncherPath().parent_path() / "stagegen";
}

TEST(GeneratedStage, AStagegenLayoutPlaysAsTheFirstStageOfAScratchCatalogue) {
    engine::TemporaryFolder work{"zephra-stagegen"};
    const fs::path assets = work.path() / "assets";
    // The catalogue is overwritten below, so the test works on a copy and the source tree stays as
    // it was.
    fs::copy(fs::path(ZEPHRA_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    const launchertest::LauncherRun made = launchertest::RunProgram(StagegenPath(), {"--seed", "11"});
    ASSERT_EQ(made.status, 0) << made.output;
    // The output is saved word for word as the stage file, so a log line in front of the brace
    // would break the JSON.
    ASSERT_THAT(made.output, ::testing::StartsWith("{")) << "the layout alone on stdout";
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the launcher starts.
    std::ofstream(assets / "MainGame/Stages/MyStage.json") << made.output;
    // Replaces the copied catalogue. Its entries name stages relative to the assets folder and
    // without the .json ending.
    std::ofstream(assets / "MainGame/MainGameStageDefine.json")
        << R"({"m_stageInfos": [{"stage": "MainGame/Stages/MyStage"}, {"stage": "MainGame/Stages/StageFlat"}]})";
    const launchertest::LauncherRun run = launchertest::RunLauncher(
        {"--headless", "--autoplay", "--stages", "1", "--data-dir", (work.path() / "saves").string()},
        {"ZEPHRA_ASSETS_DIR=" + assets.string()});
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_THAT(run.output, ::testing::HasSubstr("stage 1: clear caught "));
    EXPECT_THAT(run.output, ::testing::HasSubstr("autoplay: 1/1 cleared, "));
}

TEST(GeneratedStage, GeneratedStagesPlayAfterTheWizardAndLeaveTheStoredStageAlone) {
    engine::TemporaryFolder work{"zephra-generated"};
    // Both runs share this folder; the second can only show what the first left behind if it reads
    // the same saves.
    const std::string saves = (work.path() / "saves").string();
    const launchertest::LauncherRun generated =
        launchertest::RunLauncher({"--headless", "--autoplay", "--generated", "2", "--data-dir", saves});
    // Asks that the run ended and reported both stages, not that either was cleared.
    ASSERT_TRUE(generated.exited) << generated.output;
    EXPECT_THAT(generated.output, ::testing::HasSubstr("generated 1: ")) << generated.output;
    EXPECT_THAT(generated.output, ::testing::HasSubstr("generated 2: ")) << generated.output;
    EXPECT_THAT(generated.output, ::testing::HasSubstr("autoplay: ")) << generated.output;
    // The next run from the same saves starts on the catalogue's first stage.
    const launchertest::LauncherRun next =
        launchertest::RunLauncher({"--headless", "--autoplay", "--stages", "1", "--data-dir", saves});
    // Had the generated stages moved the stored number, this run would begin at a later stage and
    // never report stage 1.
    EXPECT_THAT(next.output, ::testing::HasSubstr("stage 1: ")) << next.output;
}

}  // namespace
