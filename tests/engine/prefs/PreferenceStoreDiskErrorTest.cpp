// A disk that fills up in the middle of a flush, at each of the flush's writes in turn.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/kit/FaultyVfs.h"
#include "tests/kit/StoreFile.h"

namespace {

using engine::PreferenceStore;
using engine::PreferenceStoreOptions;
using testprefs::FaultyVfs;
using testprefs::StoreFile;
namespace fs = std::filesystem;

// The keys of one wizard finish, with the values of a first and a second answer.
void WriteAnswers(PreferenceStore& store, int round) {
    store.SetString("LatestTermsDate", "-8584" + std::to_string(round) + "812345678901234");
    store.SetInt("AgreementTermsNo", round);
    store.SetInt("Language", 1);
    store.SetInt("Country", round % 2 == 0 ? 42 : 221);
    store.SetInt("BirthdayYear", 1990 + round);
    store.SetInt("BirthdayMonth", round);
    store.SetInt("BirthdayDay", round + 10);
    store.SetInt("USState", round * 3);
    store.SetInt("AdvertisingStatus", 2);
    // Enough text that the flush spans several pages and so several writes.
    for (int i = 0; i < 60; ++i) store.SetString("Note" + std::to_string(i), std::string(300, 'a' + round));
}

struct DiskMode {
    const char* name;
    bool onlyThatWrite;  // false: the disk stays full from that write on
};

class FullDiskDuringFlushTest : public ::testing::TestWithParam<DiskMode> {
protected:
    FullDiskDuringFlushTest() {
        engine::Log::SetConsoleEnabled(false);
        FaultyVfs::Install();
        m_options.vfsName = FaultyVfs::kName;
    }
    ~FullDiskDuringFlushTest() override { FaultyVfs::Clear(); }

    fs::path File() const { return m_folder.path() / "preferences.sqlite3"; }

    engine::TemporaryFolder m_folder;
    PreferenceStoreOptions m_options;
};

// For every write of a second flush in turn: that write fails for lack of space, Save reports it,
// the file still holds exactly the first flush, the game reads its new values from memory, and once
// space returns the next Save commits the whole second flush.
TEST_P(FullDiskDuringFlushTest, EveryWriteOfAFlushFailingInTurnLeavesThePreviousStateIntact) {
    {
        PreferenceStore store(m_folder.path(), m_options);
        WriteAnswers(store, 1);
        ASSERT_TRUE(store.Save());
    }
    const StoreFile before = StoreFile::Read(File());
    ASSERT_TRUE(before.sound());

    // How many writes the second flush makes when nothing fails.
    int writes = 0;
    {
        const fs::path probe = m_folder.path() / "probe";
        fs::create_directory(probe);
        fs::copy_file(File(), probe / "preferences.sqlite3");
        PreferenceStore store(probe, m_options);
        WriteAnswers(store, 2);
        FaultyVfs::ResetWriteCount();
        ASSERT_TRUE(store.Save());
        writes = FaultyVfs::writeCount();
    }
    ASSERT_GE(writes, 3);

    for (int failing = 1; failing <= writes; ++failing) {
        SCOPED_TRACE("failing write " + std::to_string(failing) + " of " + std::to_string(writes));
        PreferenceStore store(m_folder.path(), m_options);
        WriteAnswers(store, 2);
        FaultyVfs::ResetWriteCount();
        FaultyVfs::SetFullFromWrite(failing, GetParam().onlyThatWrite);
        const bool saved = store.Save();
        FaultyVfs::SetFullFromWrite(0);
        EXPECT_FALSE(saved);
        EXPECT_EQ(store.GetInt("AgreementTermsNo", -1), 2);
        EXPECT_EQ(store.GetInt("BirthdayMonth", -1), 2);

        const StoreFile after = StoreFile::Read(File());
        ASSERT_TRUE(after.sound()) << after.integrity;
        EXPECT_EQ(after.rows, before.rows);
        // Space again: the same run keeps going and saves everything it holds.
        if (failing == writes) {
            EXPECT_TRUE(store.Save());
            PreferenceStore reopened(m_folder.path());
            EXPECT_EQ(reopened.GetInt("AgreementTermsNo", -1), 2);
            EXPECT_EQ(reopened.GetInt("Country", -1), 42);
            EXPECT_EQ(reopened.GetString("Note59"), std::string(300, 'c'));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, FullDiskDuringFlushTest,
                         ::testing::Values(DiskMode{"StaysFull", false}, DiskMode{"OneWriteFails", true}),
                         [](const ::testing::TestParamInfo<DiskMode>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
