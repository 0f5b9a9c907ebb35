// The launcher and the data folder it is given: the saved settings are loaded whichever scene the
// run starts in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/TemporaryFolder.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/kit/StoreFile.h"
#include "tests/scenarios/LauncherProcess.h"

namespace {

namespace fs = std::filesystem;

constexpr char kTermsDate[] = "-8584413061445224192";

// What earlier launches left: agreed to the terms at a known date, opted out, at stage 6.
void SaveProgress(const fs::path& folder) {
    engine::PreferenceStore store(folder);
    store.SetInt("AgreementTermsNo", 1);
    store.SetInt("AdvertisingStatus", 1);
    store.SetInt("Country", 221);
    store.SetInt("StageNo", 5);
    store.SetString("LatestTermsDate", kTermsDate);
    ASSERT_TRUE(store.Save());
}

TEST(LauncherDataFolder, StartingInTheGameSceneKeepsTheSavedProgressAndAgreement) {
    engine::TemporaryFolder data{"zephra-launcher-data"};
    SaveProgress(data.path());
    const launchertest::LauncherRun run =
        launchertest::RunLauncher({"--headless", "--autoplay", "--stages", "1", "--scene", "MainGame",
                                   "--data-dir", data.path().string()});
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_THAT(run.output, testing::HasSubstr("stage 6: clear")) << "the saved stage is played";
    const testprefs::StoreFile stored = testprefs::StoreFile::Read(data.path() / "preferences.sqlite3");
    ASSERT_TRUE(stored.sound()) << run.output;
    EXPECT_EQ(std::get<int64_t>(stored.rows.at("StageNo")), 6);
    EXPECT_EQ(std::get<std::string>(stored.rows.at("LatestTermsDate")), kTermsDate) << "no wizard ran";
}

}  // namespace
