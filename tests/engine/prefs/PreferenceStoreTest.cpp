/*
 * Checks the ordinary contract of PreferenceStore: values set are readable at once, reach the file
 * on Save, and are found again by a later store. Most file-backed tests write through one store
 * and read through a new one, so that the second answer comes from disk and not from memory. A
 * separate SQLite connection looks at the file or puts foreign values into it. The last tests
 * cover stores without a file and how the engine hands out its active store.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <climits>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/prefs/PreferenceStore.h"

namespace {

using engine::PreferenceStore;

// Each test gets an empty folder, so a store opened first always starts on a missing file.
class PreferenceStoreTest : public ::testing::Test {
protected:
    PreferenceStoreTest() { engine::Log::SetConsoleEnabled(false); }

    // Each call opens another store on the same file. A test that wants to read back from disk
    // lets the earlier one go out of scope first.
    std::unique_ptr<PreferenceStore> OpenStore() {
        return std::make_unique<PreferenceStore>(m_folder.path());
    }
    std::filesystem::path File() const { return m_folder.path() / "preferences.sqlite3"; }

    // A statement run on the file by a connection of its own, as another tool would.
    std::string QueryFile(const std::string& sql) {
        // The callback overwrites the result for each row, so the first column of the last row is
        // returned. A statement that yields no rows or fails gives an empty string.
        sqlite3* database = nullptr;
        sqlite3_open(File().c_str(), &database);
        std::string result;
        sqlite3_exec(
            database, sql.c_str(),
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0] ? values[0] : "NULL";
                // A non-zero return would make sqlite3_exec abort the query.
                return 0;
            },
            &result, nullptr);
        sqlite3_close(database);
        return result;
    }

    engine::TemporaryFolder m_folder;
};

TEST_F(PreferenceStoreTest, MissingKeysGiveTheirDefaults) {
    auto store = OpenStore();
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->GetInt("Nothing", 17), 17);
    EXPECT_EQ(store->GetString("Nothing", "fallback"), "fallback");
    EXPECT_FALSE(store->HasKey("Nothing"));
    // Reading a missing key must not store its default as a pending write.
    EXPECT_FALSE(store->hasPendingWrites());
}

TEST_F(PreferenceStoreTest, ReadsSeePendingWritesBeforeSave) {
    auto store = OpenStore();
    store->SetInt("Level", 4);
    store->SetString("Name", "Ada");
    EXPECT_EQ(store->GetInt("Level", 0), 4);
    EXPECT_EQ(store->GetString("Name"), "Ada");
    EXPECT_TRUE(store->hasPendingWrites());
    // Nothing reached the file yet.
    EXPECT_EQ(QueryFile("SELECT count(*) FROM preferences"), "0");
}

TEST_F(PreferenceStoreTest, SaveCommitsAndALaterStoreReadsTheValues) {
    {
        auto store = OpenStore();
        store->SetInt("Level", 4);
        // The two ends of the 32-bit range catch a conversion that narrows or loses the sign on
        // the way to the file and back.
        store->SetInt("Low", INT32_MIN);
        store->SetInt("High", INT32_MAX);
        store->SetString("Name", "Ada");
        store->SetString("Empty", "");
        ASSERT_TRUE(store->Save());
        EXPECT_FALSE(store->hasPendingWrites());
    }
    auto reopened = OpenStore();
    EXPECT_EQ(reopened->GetInt("Level", 0), 4);
    EXPECT_EQ(reopened->GetInt("Low", 0), INT32_MIN);
    EXPECT_EQ(reopened->GetInt("High", 0), INT32_MAX);
    EXPECT_EQ(reopened->GetString("Name"), "Ada");
    EXPECT_TRUE(reopened->HasKey("Empty"));
    // An empty string is a stored value. With "x" as the default, a store that took it for a
    // missing key would return "x".
    EXPECT_EQ(reopened->GetString("Empty", "x"), "");
}

TEST_F(PreferenceStoreTest, AKeyHoldsOneTypeAndTheOtherTypeReadsAsDefault) {
    auto store = OpenStore();
    store->SetString("Country", "42");
    EXPECT_EQ(store->GetInt("Country", -1), -1);
    // Setting the other type replaces the value under the key, and the string "42" is not
    // converted when read as a number.
    store->SetInt("Country", 42);
    EXPECT_EQ(store->GetString("Country", "none"), "none");
    EXPECT_EQ(store->GetInt("Country", -1), 42);
}

TEST_F(PreferenceStoreTest, DeletedKeyIsGoneAfterSave) {
    {
        auto store = OpenStore();
        store->SetInt("Doomed", 1);
        store->SetInt("Kept", 2);
        ASSERT_TRUE(store->Save());
        // The first Save puts the key into the file, so the deletion has to remove a stored row
        // and not just drop a pending write. Until the second Save, HasKey must already hide that
        // row.
        store->DeleteKey("Doomed");
        EXPECT_FALSE(store->HasKey("Doomed"));
        ASSERT_TRUE(store->Save());
    }
    auto reopened = OpenStore();
    EXPECT_FALSE(reopened->HasKey("Doomed"));
    EXPECT_EQ(reopened->GetInt("Kept", 0), 2);
}

TEST_F(PreferenceStoreTest, KeysAndValuesAreDataNeverSql) {
    // Pasted into a statement, the quote and bracket would end the value list and the rest would
    // drop the table. The key must come back unchanged, and Other shows that the table is still
    // there.
    const std::string key = "x'); DROP TABLE preferences; --";
    const std::string value = "'; DELETE FROM preferences; \"\n\t";
    {
        auto store = OpenStore();
        store->SetString(key, value);
        store->SetInt("Other", 9);
        ASSERT_TRUE(store->Save());
    }
    auto reopened = OpenStore();
    EXPECT_EQ(reopened->GetString(key), value);
    EXPECT_EQ(reopened->GetInt("Other", 0), 9);
}

TEST_F(PreferenceStoreTest, FileUsesWriteAheadLogging) {
    auto store = OpenStore();
    store->SetInt("Level", 1);
    ASSERT_TRUE(store->Save());
    // WAL mode is recorded in the database file, so a different connection sees it as well.
    EXPECT_EQ(QueryFile("PRAGMA journal_mode"), "wal");
}

TEST_F(PreferenceStoreTest, ValuesWrittenByAnotherToolInForeignTypesReadAsDefaults) {
    // The temporary store creates the table and is destroyed at the end of this statement, before
    // the other connection inserts its rows.
    OpenStore()->Save();
    QueryFile(
        "INSERT INTO preferences VALUES ('Huge', 5000000000), ('Real', 2.5), ('Blob', x'00ff'), "
        "('Fine', 3)");
    auto store = OpenStore();
    // 5,000,000,000 exceeds INT32_MAX, 2,147,483,647. It must give the default and not a truncated
    // number; Fine shows that a valid row beside the foreign ones is still read.
    EXPECT_EQ(store->GetInt("Huge", -1), -1);
    EXPECT_EQ(store->GetInt("Real", -1), -1);
    EXPECT_EQ(store->GetString("Blob", "d"), "d");
    EXPECT_EQ(store->GetInt("Fine", -1), 3);
}

TEST_F(PreferenceStoreTest, MissingDataFolderIsCreatedPrivate) {
    // Two levels are missing, so the parent folder has to be created as well.
    const std::filesystem::path folder = m_folder.path() / "deep" / "zephra";
    PreferenceStore store(folder);
    EXPECT_TRUE(store.persistent());
    EXPECT_TRUE(std::filesystem::exists(folder / "preferences.sqlite3"));
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

TEST_F(PreferenceStoreTest, InAnOpenFolderTheFileAndItsJournalsAreTheOwnersOnly) {
    namespace fs = std::filesystem;
    const fs::path folder = m_folder.path() / "shared";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    // With a mask of 022, a file created in the usual way would be readable by group and others
    // (0644). The expected 0600 must therefore come from the store itself. The old mask is kept
    // because it applies to the whole process.
    const mode_t oldMask = ::umask(022);
    {
        PreferenceStore store(folder);
        store.SetInt("BirthdayYear", 1990);
        ASSERT_TRUE(store.Save());
        // The check runs while the store is open, since SQLite normally removes the -wal and -shm
        // files when the last connection closes.
        for (const char* name :
             {"preferences.sqlite3", "preferences.sqlite3-wal", "preferences.sqlite3-shm"}) {
            ASSERT_TRUE(fs::exists(folder / name)) << name;
            EXPECT_EQ(fs::status(folder / name).permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::owner_write)
                << name;
        }
    }
    ::umask(oldMask);
}

TEST(PreferenceStoreMemoryTest, MemoryOnlyStoreKeepsValuesButNeverSaves) {
    // Without a folder there is nothing to write to, so Save reports false although the value is
    // readable.
    PreferenceStore store;
    store.SetInt("Level", 3);
    EXPECT_EQ(store.GetInt("Level", 0), 3);
    EXPECT_FALSE(store.persistent());
    EXPECT_FALSE(store.Save());
}

TEST(PreferenceStoreMemoryTest, ActiveReachesTheStoreTheEngineWasGiven) {
    engine::TemporaryFolder folder;
    engine::Engine engine;
    PreferenceStore& provided = engine.Provide(std::make_unique<PreferenceStore>(folder.path()));
    // Comparing addresses proves that Active returns the very object that was provided, not
    // another store on the same folder.
    EXPECT_EQ(&PreferenceStore::Active(), &provided);
    EXPECT_TRUE(PreferenceStore::Active().persistent());
}

TEST(PreferenceStoreMemoryTest, EngineWithoutAStoreGivesAMemoryOnlyOne) {
    engine::Engine engine;
    // Active is called first, with no store provided. The following Get must find the same object,
    // so values set through one are seen through the other.
    PreferenceStore& store = PreferenceStore::Active();
    EXPECT_EQ(&store, &engine.Get<PreferenceStore>());
    EXPECT_FALSE(store.persistent());
}

}  // namespace
