#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Engine;
class SqliteDatabase;

struct PreferenceStoreOptions {
    std::string fileName = "preferences.sqlite3";
    // How long an open or a save waits for another copy of the game that holds the file.
    int busyTimeoutMilliseconds = 5'000;
    // The SQLite file system to use; empty for the default. Tests name a fault-injecting one.
    std::string vfsName;
};

// The persistent key-value preference store: 32-bit integers and texts by key, a default for a
// missing key, and an explicit Save() that commits every pending write in one transaction.
//
// The file is an SQLite database in WAL mode with full synchronisation, in the data folder (created
// 0700 when missing). Reads see pending writes at once. A process that ends before Save() leaves the
// file as the last Save() left it. Trouble never stops the game, and each kind is logged once:
// - a damaged or unreadable file is renamed to "<name>.damaged-<time>" beside it; the store then
//   starts on defaults in a new file;
// - a file that another running copy holds is waited for (busyTimeoutMilliseconds), never moved;
//   if it stays busy the store starts on defaults and tries again at the next Save();
// - a read-only or full data folder: the game runs on the values in memory; Save() returns false.
//
// An engine service: the launcher installs the file-backed store with
// engine.Provide(std::make_unique<engine::PreferenceStore>(folder)); without one, Get() creates a
// memory-only store (tests). Static holders reach it through PreferenceStore::Active().
// Main thread only. Save() may block for up to the busy timeout; never call it per frame.
class PreferenceStore {
public:
    // A store that keeps its values in memory only (no file; Save() returns false).
    PreferenceStore();
    // The same, as the engine creates it on first use when no store was provided.
    explicit PreferenceStore(Engine& engine);
    // The store in dataFolder/options.fileName, opened (and repaired, see above) at once.
    explicit PreferenceStore(std::filesystem::path dataFolder, PreferenceStoreOptions options = {});
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The store of the active engine (Engine::Active()), for static holders that have no component
    // to ask. Without an active engine, a process-wide memory-only store.
    static PreferenceStore& Active();

    // The stored integer, or defaultValue when the key is missing or holds a text.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    // The stored text, or defaultValue when the key is missing or holds an integer.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;

    // Pending writes: seen by reads at once, written to the file by the next Save().
    void SetInt(std::string_view key, int32_t value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);

    // Commits every pending write in one transaction. False when nothing could be written (the
    // values stay in memory and stay pending, so a later Save() writes them); true otherwise.
    bool Save();

    // One write of a Save(): the key and its new value, or no value when the key is deleted.
    struct PendingWrite {
        std::string key;
        std::optional<std::variant<int32_t, std::string>> value;
    };
    // Told about every Save() that has writes to commit: beforeSave with them just before the
    // transaction starts, afterSave with whether they were committed. For diagnostics and tests
    // (a crash test keeps a journal of the flushes); the callbacks must not use this store.
    struct SaveObserver {
        std::function<void(const std::vector<PendingWrite>&)> beforeSave;
        std::function<void(bool committed)> afterSave;
    };
    void SetSaveObserver(SaveObserver observer) { m_observer = std::move(observer); }

    // Whether a file backs the store now (false: memory only, for this run).
    bool persistent() const;
    bool hasPendingWrites() const { return !m_pending.empty(); }
    // The database file (empty for a memory-only store).
    const std::filesystem::path& file() const { return m_file; }

private:
    using Value = std::variant<int32_t, std::string>;
    enum class Backing { MemoryOnly, Busy, Database };
    enum class OpenStatus { Ready, Busy, Damaged, Unwritable };
    struct OpenOutcome {
        OpenStatus status = OpenStatus::Ready;
        std::string reason;
    };

    void Open();
    std::string LoadReadOnlyCopy();
    OpenOutcome OpenDatabase();
    OpenOutcome PrepareDatabase(SqliteDatabase& database, bool fileExisted);
    OpenOutcome LoadRows(SqliteDatabase& database, bool fileExisted);
    std::optional<std::filesystem::path> MoveAside();
    bool RetryBusyOpen();
    bool WritePending();
    void ReportSaveFailure(const std::string& reason);
    void RunInMemory(const std::string& why);
    void NotifyBeforeSave() const;
    void Set(std::string_view key, Value value);

    std::filesystem::path m_folder;
    std::filesystem::path m_file;
    PreferenceStoreOptions m_options;
    Backing m_backing = Backing::MemoryOnly;
    std::unique_ptr<SqliteDatabase> m_database;
    std::map<std::string, Value, std::less<>> m_values;
    std::map<std::string, std::optional<Value>, std::less<>> m_pending;
    bool m_saveFailureLogged = false;
    SaveObserver m_observer;
};

}  // namespace engine
