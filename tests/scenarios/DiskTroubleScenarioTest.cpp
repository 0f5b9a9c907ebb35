// The whole game on a disk that takes no writes: full from the first write of the run, or a data
// folder the game may read but not write. The game plays on from memory and the file keeps what it
// held; once space returns the values held in memory are saved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/CommonSettingsSaveData.h"
#include "app/WorkZephra.h"
#include "content/Content.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/game/flow/GameSceneFixture.h"
#include "tests/kit/ChildProcess.h"
#include "tests/kit/FaultyVfs.h"
#include "tests/kit/GameAssets.h"
#include "tests/kit/StoreFile.h"
#include "tools/autoplay/Autoplay.h"

namespace flowtest {
namespace {

using engine::PreferenceStore;
using testprefs::FaultyVfs;
using testprefs::StoreFile;
namespace fs = std::filesystem;

constexpr float kSecondsPerStage = 140.0f;

class DiskTrouble : public GameSceneFixture {
protected:
    DiskTrouble() { FaultyVfs::Install(); }
    ~DiskTrouble() override { FaultyVfs::Clear(); }

    // The bot plays stages from the launch; true when it cleared them all.
    bool PlayStages(int stages) {
        autoplay::Autoplay::Options options;
        options.stages = stages;
        options.onStage = [](const autoplay::StageResult&) {};
        auto& bot = engine().Provide(std::make_unique<autoplay::Autoplay>(engine(), std::move(options)));
        engine().scenes().LoadSceneNow(content::kLaunchScene);
        return RunUntil([&bot] { return bot.done(); }, static_cast<float>(stages) * kSecondsPerStage) &&
               bot.allCleared();
    }

    engine::TemporaryFolder m_saves{"zephra-disk-trouble"};
};

TEST_F(DiskTrouble, AFullDiskThroughTheWizardAndTwoClearsKeepsTheGameGoingAndTheFileAsItWas) {
    engine::PreferenceStoreOptions options;
    options.vfsName = FaultyVfs::kName;
    PreferenceStore& saves = engine().Provide(std::make_unique<PreferenceStore>(m_saves.path(), options));
    const fs::path file = m_saves.path() / "preferences.sqlite3";
    const StoreFile before = StoreFile::Read(file);
    ASSERT_TRUE(before.sound());

    FaultyVfs::ResetWriteCount();
    FaultyVfs::SetFullFromWrite(1);
    ASSERT_TRUE(PlayStages(2));
    EXPECT_GT(FaultyVfs::writeCount(), 0) << "the wizard's finish and the clears tried to save";
    EXPECT_EQ(Tollvane::CommonSettingsSaveData::s_agreementTermsNo, 1);
    EXPECT_EQ(Zephra::WorkZephra::stageNo(), 2);
    const StoreFile during = StoreFile::Read(file);
    ASSERT_TRUE(during.sound()) << during.integrity;
    EXPECT_EQ(during.rows, before.rows);

    FaultyVfs::SetFullFromWrite(0);
    ASSERT_TRUE(saves.Save());
    PreferenceStore reopened(m_saves.path());
    EXPECT_EQ(reopened.GetInt("StageNo", -1), 2);
    EXPECT_EQ(reopened.GetInt("AgreementTermsNo", -1), 1);
    EXPECT_EQ(reopened.GetInt("Country", -1), 221);
}

// The game in a child that may read the folder but not write it (as an unprivileged user when the
// tests run as the superuser, whom permissions do not bind).
class GameOnReadOnlyFolder final : public DiskTrouble {
public:
    void TestBody() override {}

    int Run(const fs::path& folder) {
        PreferenceStore& saves = engine().Provide(std::make_unique<PreferenceStore>(folder));
        if (saves.persistent()) return 10;
        if (!PlayStages(1)) return 11;
        if (Zephra::WorkZephra::stageNo() != 4) return 12;  // went on from the stored stage
        return 0;
    }
};

TEST(DiskTroubleReadOnly, AReadOnlyDataFolderPlaysOnTheStoredValuesAndLeavesTheFileAlone) {
    engine::TemporaryFolder saves{"zephra-read-only"};
    {
        PreferenceStore store(saves.path());
        store.SetInt("AgreementTermsNo", 1);
        store.SetInt("AdvertisingStatus", 1);
        store.SetInt("StageNo", 3);
        ASSERT_TRUE(store.Save());
    }
    const fs::path file = saves.path() / "preferences.sqlite3";
    const StoreFile before = StoreFile::Read(file);
    constexpr uid_t kNobody = 65534;
    const bool superuser = ::geteuid() == 0;
    if (superuser) {
        for (const auto& entry : fs::recursive_directory_iterator(saves.path()))
            ASSERT_EQ(::chown(entry.path().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(saves.path().c_str(), kNobody, kNobody), 0);
    }
    fs::permissions(saves.path(), fs::perms::owner_read | fs::perms::owner_exec);
    // The other user may not reach the checkout (a home of mode 0700): its assets go to a folder
    // of their own that everyone may read.
    engine::TemporaryFolder readableAssets{"zephra-read-only-assets"};
    if (superuser) {
        fs::copy(testkit::GameAssetsFolder(), readableAssets.path(), fs::copy_options::recursive);
        for (const auto& entry : fs::recursive_directory_iterator(readableAssets.path()))
            fs::permissions(entry.path(), entry.is_directory() ? fs::perms(0755) : fs::perms(0644));
        fs::permissions(readableAssets.path(), fs::perms(0755));
    }
    const fs::path folder = saves.path();
    const fs::path assets = readableAssets.path();
    testprefs::ChildProcess child([folder, assets, superuser](const testprefs::ChildProcess::Channel&) {
        if (superuser && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) return 20;
        if (superuser) testkit::GameAssetsFolder() = assets;
        GameOnReadOnlyFolder game;
        return game.Run(folder);
    });
    const int status = child.Wait();
    fs::permissions(saves.path(), fs::perms::owner_all);
    EXPECT_EQ(status, 0);
    const StoreFile after = StoreFile::Read(file);
    ASSERT_TRUE(after.sound());
    EXPECT_EQ(after.rows, before.rows);
}

}  // namespace
}  // namespace flowtest
