// --language: a language for one run, never stored; an unknown name stops the launch.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/TemporaryFolder.h"
#include "tests/kit/StoreFile.h"
#include "tests/scenarios/LauncherProcess.h"

namespace {

using testing::HasSubstr;

// Starts the launcher with a name it does not know. It must exit by itself with status 2, repeat
// the name in quotes and print the known ones; two stretches of that list are checked.
TEST(LanguageOption, AnUnknownNameExitsWithStatus2AndListsTheNames) {
    const launchertest::LauncherRun run = launchertest::RunLauncher({"--headless", "--language", "klingon"});
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.output, HasSubstr("\"klingon\""));
    EXPECT_THAT(run.output, HasSubstr("japan, english_us, english_gb"));
    EXPECT_THAT(run.output, HasSubstr("chinese_simple, chinese, indonesian"));
}

TEST(LanguageOption, TheWizardFinishUnderARunLanguageStoresThePlayersOwn) {
    // A folder of the test's own, so that the store is still there to read after the launcher has
    // ended.
    engine::TemporaryFolder data{"zephra-language-option"};
    const launchertest::LauncherRun run =
        launchertest::RunLauncher({"--headless", "--autoplay", "--stages", "1", "--language", "arabic",
                                   "--data-dir", data.path().string()});
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    const testprefs::StoreFile stored = testprefs::StoreFile::Read(data.path() / "preferences.sqlite3");
    ASSERT_TRUE(stored.sound()) << run.output;
    // Checked first because at() on the next line would throw for a missing key.
    ASSERT_TRUE(stored.rows.count("Language")) << "the bot passed the wizard";
    // The run was in Arabic, yet the wizard saved 1.
    EXPECT_EQ(std::get<int64_t>(stored.rows.at("Language")), 1) << "English (US), as a fresh install has";
}

}  // namespace
