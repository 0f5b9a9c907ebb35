// Folders named by option or environment are folders and nothing else: names full of shell
// metacharacters or shaped like SQLite URIs are used as they stand, and nothing runs them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/TemporaryFolder.h"
#include "tests/kit/StoreFile.h"
#include "tests/scenarios/LauncherProcess.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kHostileNames = {
    "$(touch PWNED)",
    "`touch PWNED`",
    "a;touch PWNED;b",
    "x && touch PWNED",
    "x | touch PWNED",
    "quote' \"touch PWNED\"",
    "new\nline",
    "file:saves?mode=memory",
    "file:saves?vfs=nope",
    "file:PWNED",
    "%2e%2e",
    "-starts-with-a-dash",
};

// Runs one stage with the data folder named that way (relative to a fresh working folder, so a
// URI-shaped or odd name is what the game sees) and checks the stage number landed in that folder.
void ExpectUsedAsAFolder(const std::string& name, bool throughEnvironment) {
    SCOPED_TRACE((throughEnvironment ? "ZEPHRA_DATA_DIR=" : "--data-dir=") + name);
    engine::TemporaryFolder work{"zephra-paths"};
    std::vector<std::string> arguments = {"--headless", "--autoplay", "--stages", "1"};
    std::vector<std::string> environment;
    if (throughEnvironment) {
        environment.push_back("ZEPHRA_DATA_DIR=" + name);
    } else {
        arguments.push_back("--data-dir=" + name);
    }
    const launchertest::LauncherRun run = launchertest::RunLauncher(arguments, environment, work.path());
    EXPECT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    const fs::path folder = work.path() / name;
    EXPECT_TRUE(fs::is_directory(folder)) << run.output;
    const testprefs::StoreFile stored = testprefs::StoreFile::Read(folder / "preferences.sqlite3");
    ASSERT_TRUE(stored.sound()) << run.output;
    ASSERT_EQ(stored.rows.count("StageNo"), 1u) << run.output;
    EXPECT_EQ(std::get<int64_t>(stored.rows.at("StageNo")), 1);
    EXPECT_TRUE(fs::exists(folder / "events.db")) << "the attribution's event log sits beside it";
    EXPECT_FALSE(fs::exists(work.path() / "PWNED"));
    EXPECT_FALSE(fs::exists(folder / "PWNED"));
}

TEST(HostilePaths, ADataFolderNamedLikeACommandOrAUriIsJustThatFolder) {
    for (const std::string& name : kHostileNames) {
        ExpectUsedAsAFolder(name, false);
        ExpectUsedAsAFolder(name, true);
    }
}

TEST(HostilePaths, AnAssetsFolderNamedLikeACommandIsJustThatFolder) {
    engine::TemporaryFolder work{"zephra-paths"};
    const fs::path assets = work.path() / "assets;touch PWNED $(touch PWNED)";
    fs::copy(fs::path(ZEPHRA_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    const launchertest::LauncherRun run = launchertest::RunLauncher(
        {"--headless", "--autoplay", "--stages", "1", "--data-dir", (work.path() / "saves").string()},
        {"ZEPHRA_ASSETS_DIR=" + assets.string()}, work.path());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(fs::exists(work.path() / "PWNED"));
    // A missing folder of that kind is named in the error, not run.
    const launchertest::LauncherRun missing = launchertest::RunLauncher(
        {"--headless", "--frames", "5"}, {"ZEPHRA_ASSETS_DIR=" + (work.path() / "none;touch PWNED").string()},
        work.path());
    EXPECT_NE(missing.status, 0) << missing.output;
    EXPECT_THAT(missing.output, testing::HasSubstr("none;touch PWNED"));
    EXPECT_FALSE(fs::exists(work.path() / "PWNED"));
}

}  // namespace
