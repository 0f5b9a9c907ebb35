/*
 * Brings a preference file into a difficult state, then opens a PreferenceStore on it and checks
 * the values read, the result of Save, the log lines and the copies set aside. The states are
 * damage, a lock held by another process, a full disk, a folder that takes no files, and a process
 * killed midway. The fixtures share a temporary folder and one file name in it, so a helper can
 * prepare the file that the store under test then opens. Where opening is the step being checked,
 * the LogCapture is created before the store. Child processes report their progress by single
 * letters over a channel, which fixes the order of events between the two sides.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/kit/ChildProcess.h"
#include "tests/kit/FaultyVfs.h"

namespace {

using engine::PreferenceStore;
using engine::PreferenceStoreOptions;
using testing::HasSubstr;
namespace fs = std::filesystem;

// A store file holding Level = 7 and enough rows to span several pages.
void WriteGoodStoreIn(const fs::path& folder) {
    // The values alone take 400 * 200 = 80,000 bytes, so damage in the middle of the file falls
    // among stored rows rather than in the header.
    PreferenceStore store(folder);
    store.SetInt("Level", 7);
    for (int i = 0; i < 400; ++i) store.SetString("Filler" + std::to_string(i), std::string(200, 'x'));
    // A failed ASSERT returns from this helper alone; the calling test or damage recipe carries
    // on.
    ASSERT_TRUE(store.Save());
}

// Gives each test a folder of its own and access to the fault-injecting VFS. Installing that VFS
// does not by itself put a store on it: a test opts in through PreferenceStoreOptions::vfsName.
class PreferenceStoreRecoveryTest : public ::testing::Test {
protected:
    PreferenceStoreRecoveryTest() {
        engine::Log::SetConsoleEnabled(false);
        testprefs::FaultyVfs::Install();
    }
    // The fault switches are static and would outlive the fixture. Clearing them here also covers
    // a test that an ASSERT ended before it could switch the fault off.
    ~PreferenceStoreRecoveryTest() override { testprefs::FaultyVfs::Clear(); }

    fs::path File() const { return m_folder.path() / "preferences.sqlite3"; }

    void WriteGoodStore() { WriteGoodStoreIn(m_folder.path()); }

    // Finds the files set aside by the ".damaged-" in their names, next to the store file.
    // Directory order is unspecified, so a caller should check the count before it relies on
    // front().
    std::vector<fs::path> DamagedCopies() const {
        std::vector<fs::path> copies;
        for (const auto& entry : fs::directory_iterator(m_folder.path())) {
            if (entry.path().filename().string().find(".damaged-") != std::string::npos)
                copies.push_back(entry.path());
        }
        return copies;
    }

    // Binary mode keeps the bytes as they are for an exact comparison. A file that cannot be
    // opened gives an empty string.
    static std::string ReadAll(const fs::path& file) {
        std::ifstream stream(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    }

    engine::TemporaryFolder m_folder;
};

// Ways a store file turns out damaged or unreadable.
struct Damage {
    const char* name;
    // Receives the path where the store will look. Nothing exists there yet, so each recipe also
    // creates what it damages.
    std::function<void(const fs::path&)> apply;
};

class DamagedStoreTest : public PreferenceStoreRecoveryTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStoreTest, IsMovedAsideWithOneLogLineAndTheGameStartsOnDefaults) {
    GetParam().apply(File());
    // Both facts are taken before the store is opened, because opening moves the damaged item
    // away. A folder in the file's place has no bytes to compare, so that case checks just the
    // number of copies.
    const bool regularFile = fs::is_regular_file(File());
    const std::string damagedBytes = regularFile ? ReadAll(File()) : std::string();

    engine::LogCapture log;
    PreferenceStore store(m_folder.path());

    // One matching line and one line in total mean that the damage report is the whole log.
    EXPECT_EQ(log.Count("damaged"), 1u) << log.Joined();
    EXPECT_EQ(log.lines().size(), 1u) << log.Joined();
    EXPECT_THAT(log.lines().front(), HasSubstr(File().string()));
    const std::vector<fs::path> copies = DamagedCopies();
    ASSERT_EQ(copies.size(), 1u);
    if (regularFile) {
        EXPECT_EQ(ReadAll(copies.front()), damagedBytes);
    }
    // Several recipes start from a file with Level = 7. The default of -1 shows that nothing is
    // salvaged from a damaged file.
    EXPECT_EQ(store.GetInt("Level", -1), -1);
    // The new file works as any other.
    EXPECT_TRUE(store.persistent());
    store.SetInt("Level", 2);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(m_folder.path()).GetInt("Level", -1), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedStoreTest,
    ::testing::Values(Damage{"NotADatabase",
                             [](const fs::path& file) {
                                 // An SQLite database begins with a fixed header string, so a file
                                 // that starts with question marks is rejected as no database.
                                 std::ofstream(file) << std::string(3000, '?') << "not a database at all";
                             }},
                      Damage{"Truncated",
                             [](const fs::path& file) {
                                 WriteGoodStoreIn(file.parent_path());
                                 // The extra 100 bytes make the cut fall inside a page. A file of
                                 // 40,960 bytes, for example, would end at 20,580, which is no
                                 // multiple of SQLite's smallest page size, 512.
                                 fs::resize_file(file, fs::file_size(file) / 2 + 100);
                             }},
                      Damage{"PageOverwritten",
                             [](const fs::path& file) {
                                 WriteGoodStoreIn(file.parent_path());
                                 // Opening for both input and output keeps the existing content;
                                 // output alone would empty the file first. The same holds for the
                                 // next recipe.
                                 std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
                                 stream.seekp(static_cast<std::streamoff>(fs::file_size(file) / 2));
                                 // The header at the start stays valid, so the damage shows up
                                 // when the pages behind it are examined.
                                 stream << std::string(3000, '\x5a');
                             }},
                      Damage{"KeysOutOfOrder",
                             [](const fs::path& file) {
                                 // Passes SQLite's quick check, fails the full one.
                                 WriteGoodStoreIn(file.parent_path());
                                 std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
                                 // Reading through buffer iterators leaves the stream's
                                 // end-of-file and fail flags unset, so the same stream can still
                                 // seek and write below.
                                 const std::string bytes{std::istreambuf_iterator<char>(stream),
                                                         std::istreambuf_iterator<char>()};
                                 // The search runs on the bytes read earlier, so the writes do not
                                 // disturb it. The new key has the same length, which keeps the
                                 // record layout intact, but it now sorts after its old neighbour
                                 // Filler151. All occurrences change, so no copy of the old key is
                                 // left in the file.
                                 for (size_t at = bytes.find("Filler150"); at != std::string::npos;
                                      at = bytes.find("Filler150", at + 1)) {
                                     stream.seekp(static_cast<std::streamoff>(at));
                                     stream << "Filler950";
                                 }
                             }},
                      Damage{"ForeignSchema",
                             [](const fs::path& file) {
                                 sqlite3* database = nullptr;
                                 sqlite3_open(file.c_str(), &database);
                                 // This is a healthy database with a table of the expected name
                                 // but other columns. It checks that a wrong schema is treated
                                 // like damage even though SQLite itself finds nothing broken.
                                 sqlite3_exec(database, "CREATE TABLE preferences (name, colour)", nullptr,
                                              nullptr, nullptr);
                                 sqlite3_close(database);
                             }},
                      Damage{"FolderInItsPlace", [](const fs::path& file) { fs::create_directory(file); }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// SQLite takes a file of zero bytes for an empty database, so the store can create its table there
// without a log line or a copy set aside.
TEST_F(PreferenceStoreRecoveryTest, EmptyFileIsANewStoreNotDamage) {
    std::ofstream(File()).close();
    engine::LogCapture log;
    PreferenceStore store(m_folder.path());
    EXPECT_TRUE(log.lines().empty()) << log.Joined();
    EXPECT_TRUE(DamagedCopies().empty());
    store.SetInt("Level", 1);
    EXPECT_TRUE(store.Save());
}

// Another copy of the game holds the file: a child process with an exclusive lock on it.
std::unique_ptr<testprefs::ChildProcess> HoldExclusively(const fs::path& file) {
    // The child sends 'L' once it has tried to take the lock, then waits for an order. On 'D' it
    // holds on for another 0.3 seconds, on another letter it releases at once, and 'R' tells the
    // parent that its connection is closed.
    auto child =
        std::make_unique<testprefs::ChildProcess>([file](const testprefs::ChildProcess::Channel& channel) {
            sqlite3* database = nullptr;
            sqlite3_open(file.c_str(), &database);
            // In WAL mode BEGIN EXCLUSIVE alone still admits readers; the exclusive locking mode
            // keeps them out too. The Holder row lets a test see later that the child's
            // transaction was committed.
            sqlite3_exec(database,
                         "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                         "INSERT OR REPLACE INTO preferences VALUES ('Holder', 1);",
                         nullptr, nullptr, nullptr);
            channel.Send('L');
            const char order = channel.Receive();
            if (order == 'D') usleep(300'000);
            sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr);
            // With the exclusive locking mode, COMMIT does not give up the file lock, so closing
            // the connection is what frees it. 'R' therefore has to come after this call.
            sqlite3_close(database);
            channel.Send('R');
            return 0;
        });
    // Any other answer gives null, which the callers assert against before they use the channel.
    if (child->channel().Receive() != 'L') return nullptr;
    return child;
}

TEST_F(PreferenceStoreRecoveryTest, BusyStoreIsNeverMovedAndIsSavedOnceFree) {
    WriteGoodStore();
    std::unique_ptr<testprefs::ChildProcess> holder = HoldExclusively(File());
    ASSERT_NE(holder, nullptr);

    engine::LogCapture log;
    PreferenceStoreOptions options;
    // The child keeps the lock until it is told otherwise, so a short wait lets the opening and
    // the first Save give up quickly.
    options.busyTimeoutMilliseconds = 100;
    PreferenceStore store(m_folder.path(), options);

    EXPECT_EQ(log.Count("in use by another copy"), 1u) << log.Joined();
    EXPECT_EQ(log.Count("damaged"), 0u);
    EXPECT_TRUE(DamagedCopies().empty());
    EXPECT_TRUE(fs::exists(File()));
    EXPECT_EQ(store.GetInt("Level", -1), -1);  // could not be read yet: defaults
    store.SetInt("Score", 5);
    // The failed Save must keep Score pending, as the later Save has to write it without a second
    // SetInt.
    EXPECT_FALSE(store.Save());  // still held

    holder->channel().Send('N');
    // Waiting for 'R' and then for the exit makes sure the lock is gone before the next Save, so
    // its success does not depend on timing.
    ASSERT_EQ(holder->channel().Receive(), 'R');
    ASSERT_EQ(holder->Wait(), 0);
    EXPECT_TRUE(store.Save());
    // Level comes from the file and Score from memory. Saving must merge the two instead of
    // replacing the file with the few values set while it was locked.
    EXPECT_EQ(store.GetInt("Level", -1), 7);  // the stored values join once the file is free
    PreferenceStore reopened(m_folder.path());
    EXPECT_EQ(reopened.GetInt("Score", -1), 5);
    EXPECT_EQ(reopened.GetInt("Level", -1), 7);
    EXPECT_EQ(reopened.GetInt("Holder", -1), 1);
}

TEST_F(PreferenceStoreRecoveryTest, StoreHeldBrieflyIsWaitedFor) {
    WriteGoodStore();
    std::unique_ptr<testprefs::ChildProcess> holder = HoldExclusively(File());
    ASSERT_NE(holder, nullptr);
    // The order goes out before the store is opened, since the constructor blocks this thread
    // while it waits. The 30-second timeout is a hundred times the child's delay, which leaves
    // room for a slow machine.
    holder->channel().Send('D');  // release after a short while

    engine::LogCapture log;
    PreferenceStoreOptions options;
    options.busyTimeoutMilliseconds = 30'000;
    PreferenceStore store(m_folder.path(), options);

    EXPECT_TRUE(log.lines().empty()) << log.Joined();
    EXPECT_EQ(store.GetInt("Level", -1), 7);
    // Holder is written in the child's own transaction, so reading 1 proves that the store read
    // the file after the child's commit.
    EXPECT_EQ(store.GetInt("Holder", -1), 1);
    EXPECT_EQ(holder->Wait(), 0);
}

TEST_F(PreferenceStoreRecoveryTest, FullDiskKeepsValuesInMemoryLogsOnceAndSavesWhenSpaceReturns) {
    PreferenceStoreOptions options;
    options.vfsName = testprefs::FaultyVfs::kName;
    // Opening and a first Save happen while writes still work, so the failures below come from
    // saving and not from creating the file.
    PreferenceStore store(m_folder.path(), options);
    store.SetInt("Level", 1);
    ASSERT_TRUE(store.Save());

    engine::LogCapture log;
    testprefs::FaultyVfs::SetWritesFail(true);
    store.SetInt("Level", 2);
    EXPECT_FALSE(store.Save());
    store.SetString("Name", "Ada");
    // A second failure with another pending value checks that the log stays at one line while the
    // disk remains full.
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(store.GetInt("Level", 0), 2);
    EXPECT_EQ(store.GetString("Name"), "Ada");
    EXPECT_EQ(log.lines().size(), 1u) << log.Joined();
    EXPECT_THAT(log.Joined(), HasSubstr("could not save"));

    testprefs::FaultyVfs::SetWritesFail(false);
    // Nothing is set again before this call, so both values must have survived the two failed
    // saves.
    EXPECT_TRUE(store.Save());
    PreferenceStore reopened(m_folder.path());
    EXPECT_EQ(reopened.GetInt("Level", 0), 2);
    EXPECT_EQ(reopened.GetString("Name"), "Ada");
}

TEST_F(PreferenceStoreRecoveryTest, FolderThatTakesNoNewFilesRunsOnStoredValuesWithOneLine) {
    // The good file is written before new files are refused, as the fault would get in the way of
    // creating it.
    WriteGoodStore();
    testprefs::FaultyVfs::SetNewFilesRefused(true);
    engine::LogCapture log;
    PreferenceStoreOptions options;
    options.vfsName = testprefs::FaultyVfs::kName;
    PreferenceStore store(m_folder.path(), options);

    EXPECT_EQ(log.lines().size(), 1u) << log.Joined();
    EXPECT_TRUE(DamagedCopies().empty());
    // The store is readable but not persistent: Level still comes from the file, while changes
    // stay in memory and Save reports false without a second log line.
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(store.GetInt("Level", -1), 7);
    store.SetInt("Level", 8);
    EXPECT_EQ(store.GetInt("Level", -1), 8);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(PreferenceStoreRecoveryTest, DataFolderThatCannotBeCreatedRunsInMemory) {
    // A regular file in the middle of the path makes creating the folder fail for the superuser
    // too, which removing permissions would not.
    std::ofstream(m_folder.path() / "blocker") << "a file where a folder should go";
    engine::LogCapture log;
    PreferenceStore store(m_folder.path() / "blocker" / "zephra");
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(log.lines().size(), 1u) << log.Joined();
    store.SetInt("Level", 3);
    EXPECT_EQ(store.GetInt("Level", 0), 3);
    EXPECT_FALSE(store.Save());
}

// Opens the store in a folder the process may read but not write; 0 when it ran on the stored
// values with one log line, else which expectation failed.
int OpenReadOnlyFolder(const fs::path& folder) {
    // Results are returned as numbers because this also runs in a child process, where the exit
    // code is what reaches the parent.
    engine::LogCapture log;
    PreferenceStore store(folder);
    if (log.Count("read-only") != 1 || log.lines().size() != 1) return 10;
    if (store.persistent()) return 11;
    if (store.GetInt("Level", -1) != 7) return 12;
    store.SetInt("Level", 8);
    if (store.GetInt("Level", -1) != 8 || store.Save()) return 13;
    return 0;
}

TEST_F(PreferenceStoreRecoveryTest, ReadOnlyDataFolderRunsOnStoredValues) {
    WriteGoodStore();
    const fs::path folder = m_folder.path();
    if (geteuid() != 0) {
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        const int result = OpenReadOnlyFolder(folder);
        // The permissions are restored before the result is checked, so that the temporary folder
        // can be deleted afterwards.
        fs::permissions(folder, fs::perms::owner_all);
        EXPECT_EQ(result, 0);
        return;
    }
    // Permissions do not bind the superuser: an unprivileged child opens the folder instead.
    constexpr uid_t kNobody = 65534;
    // The contents and the folder itself change owner, so the owner's permission bits apply to the
    // child. Without write permission on the folder it cannot create files there.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        ASSERT_EQ(::chown(entry.path().c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    testprefs::ChildProcess child([folder](const testprefs::ChildProcess::Channel&) {
        // The group has to go first, since a process that has given up its superuser identity may
        // no longer change its group. The value 20 keeps this failure apart from the codes 10 to
        // 13.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) return 20;
        return OpenReadOnlyFolder(folder);
    });
    EXPECT_EQ(child.Wait(), 0);
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_TRUE(DamagedCopies().empty());
    // The child set Level to 8 in memory; 7 here shows that the change did not reach the file.
    EXPECT_EQ(PreferenceStore(folder).GetInt("Level", -1), 7);
}

// A real process ends by SIGKILL at a chosen point; the next store sees what the last Save left.
struct KillPoint {
    const char* name;
    bool saveBeforeKill;
    // Compared with the StageNo key, which is 1 before the child runs and 2 in the child.
    int expectedLevel;
    const char* expectedName;
};

class KilledProcessTest : public PreferenceStoreRecoveryTest,
                          public ::testing::WithParamInterface<KillPoint> {};

TEST_P(KilledProcessTest, NextStartSeesWhatTheLastSaveCommitted) {
    {
        // This store is closed at the end of the block, before the child starts, so the child
        // opens a file with a committed earlier state.
        PreferenceStore store(m_folder.path());
        store.SetInt("StageNo", 1);
        store.SetString("Name", "old");
        ASSERT_TRUE(store.Save());
    }
    const fs::path folder = m_folder.path();
    const bool save = GetParam().saveBeforeKill;
    testprefs::ChildProcess child([folder, save](const testprefs::ChildProcess::Channel& channel) {
        PreferenceStore store(folder);
        store.SetInt("StageNo", 2);
        store.SetString("Name", "new");
        // If this Save fails, the child exits without sending 'W', and the parent's check of that
        // letter fails instead of testing a wrong state.
        if (save && !store.Save()) return 1;
        channel.Send('W');
        // Blocking here keeps the store alive, and SIGKILL runs no destructors. Nothing can be
        // written on the way out, so the file holds what Save committed, or the old values if Save
        // was not called.
        channel.Receive();  // killed while waiting here
        return 0;
    });
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.channel().Receive(), 'W');
    ASSERT_TRUE(child.Kill());

    PreferenceStore store(m_folder.path());
    EXPECT_EQ(store.GetInt("StageNo", -1), GetParam().expectedLevel);
    EXPECT_EQ(store.GetString("Name"), GetParam().expectedName);
}

INSTANTIATE_TEST_SUITE_P(KillPoints, KilledProcessTest,
                         ::testing::Values(KillPoint{"BeforeSave", false, 1, "old"},
                                           KillPoint{"AfterSave", true, 2, "new"}),
                         [](const ::testing::TestParamInfo<KillPoint>& info) {
                             // The name becomes the last part of the test's full name, as in
                             // KillPoints/KilledProcessTest.NextStartSeesWhatTheLastSaveCommitted/AfterSave.
                             return std::string(info.param.name);
                         });

}  // namespace
