/*
 * Keeps preferences in a map that every read uses and copies changes to an SQLite file when Save
 * is called. Writes go into both the value map and a pending map, and Save turns the pending map
 * into one transaction and empties it once that has committed. Opening checks the file, loads its
 * rows and only then writes to it; the outcome decides whether the store is backed by the
 * database, waits for a busy file or stays in memory. A busy store opens its file from a later
 * Save, which merges the stored rows under the writes still pending.
 */
#include "engine/prefs/PreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/prefs/SqliteDatabase.h"

namespace engine {
namespace {

// NOMUTEX turns off SQLite's own locking of a connection, so a connection must not be used from
// two threads at once. Only the read-only flags allow URI names, which LoadReadOnlyCopy needs for
// its query parameters.
constexpr int kReadWriteFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
constexpr int kReadOnlyFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;

// Extended result codes keep the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xff is 5, SQLITE_BUSY.
bool IsBusy(int result) {
    const int primary = result & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Busy is another running copy, never damage; only a file that cannot be a database is damaged.
bool IsDamage(int result, bool fileExisted) {
    // A file that this open has just created holds no old data worth moving aside, so an error on
    // it counts as unwritable instead.
    if (!fileExisted) return false;
    const int primary = result & 0xff;
    // The two read errors are compared in full because their primary code, SQLITE_IOERR, also
    // covers failed writes and syncs, which say nothing about the file's contents.
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || result == SQLITE_IOERR_READ ||
           result == SQLITE_IOERR_SHORT_READ;
}

// Log lines stay single lines whatever SQLite reports.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

// Reads the connection's latest error, so it must run before another statement on the same
// connection replaces that message. The general meaning of the code is added only when it differs
// from the message.
std::string Describe(int result, const SqliteDatabase& database) {
    const std::string message = database.ErrorMessage();
    const std::string meaning = sqlite3_errstr(result);
    return OneLine(message == meaning ? message : message + " (" + meaning + ")");
}

// One bound statement run to its end; SQLITE_OK when it wrote.
int StepOnce(SqliteStatement& statement) {
    // The result is taken before the reset, which readies the statement for the next key and
    // clears its bindings.
    const int step = statement.Step();
    statement.Reset();
    return step == SQLITE_DONE ? SQLITE_OK : step;
}

// The value column is declared without a type, so SQLite stores what is bound unchanged: the text
// "12" comes back as a text and the number 12 as an integer, which LoadRows relies on to tell them
// apart.
int WriteValue(SqliteStatement& upsert, const std::string& key,
               const std::variant<int32_t, std::string>& value) {
    upsert.BindText(1, key);
    if (const int32_t* number = std::get_if<int32_t>(&value)) {
        upsert.BindInt(2, *number);
    } else {
        upsert.BindText(2, std::get<std::string>(value));
    }
    return StepOnce(upsert);
}

int WriteDeletion(SqliteStatement& remove, const std::string& key) {
    remove.BindText(1, key);
    return StepOnce(remove);
}

// Builds a file URI in which every byte outside the plain set is percent-encoded; a '?' or '#' in
// a folder name would otherwise end the path early. A space, 0x20, gives the digits 2 and 0 and
// becomes "%20". The bytes are read as unsigned so that those above 127 stay valid for isalnum and
// as table indexes. The query is appended as it is, since its '?' and '=' must keep their meaning.
std::string UriOf(const std::filesystem::path& file, std::string_view query) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xf];
        }
    }
    uri += query;
    return uri;
}

// Local time to the second, so two calls within one second give the same text; MoveAside numbers
// its names for that case.
std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof(text), "%Y%m%d-%H%M%S", &local);
    return text;
}

// Why an existing file cannot be opened at all, or "" when it can be read.
std::string UnreadableReason(const std::filesystem::path& file) {
    std::error_code error;
    // This follows symbolic links: a link to a regular file passes, while a dangling link or a
    // folder is refused.
    if (!std::filesystem::is_regular_file(file, error)) return "it is not a regular file";
    // Only reading is tried, so a file that merely lacks write permission is not reported as
    // unreadable.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return std::string("it cannot be read: ") + std::strerror(errno);
    ::close(descriptor);
    return {};
}

}  // namespace

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(Engine& /*engine*/) {}

PreferenceStore::PreferenceStore(std::filesystem::path dataFolder, PreferenceStoreOptions options)
    : m_folder(std::move(dataFolder)), m_options(std::move(options)) {
    Open();
}

PreferenceStore::~PreferenceStore() = default;

// The fallback store is separate from any engine's store: values set in it before an engine is
// active are not carried over.
PreferenceStore& PreferenceStore::Active() {
    if (Engine* engine = Engine::Active()) return engine->Get<PreferenceStore>();
    static PreferenceStore s_withoutEngine;
    return s_withoutEngine;
}

// A busy store counts as persistent although no database is open yet, because a later Save can
// still open the file.
bool PreferenceStore::persistent() const {
    return m_backing != Backing::MemoryOnly;
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const auto found = m_values.find(key);
    if (found == m_values.end()) return defaultValue;
    const int32_t* value = std::get_if<int32_t>(&found->second);
    return value ? *value : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto found = m_values.find(key);
    if (found == m_values.end()) return std::string(defaultValue);
    const std::string* value = std::get_if<std::string>(&found->second);
    return value ? *value : std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return m_values.find(key) != m_values.end();
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) {
    Set(key, value);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

// The first map takes a copy and the second the original, so the order matters: moving first would
// leave the readable value empty. Each key has one pending entry, so setting a key to 1 and then
// to 2 writes only the 2.
void PreferenceStore::Set(std::string_view key, Value value) {
    m_values.insert_or_assign(std::string(key), value);
    m_pending.insert_or_assign(std::string(key), std::move(value));
}

void PreferenceStore::DeleteKey(std::string_view key) {
    const auto found = m_values.find(key);
    if (found != m_values.end()) m_values.erase(found);
    // The deletion is recorded even when the key is not in memory: while the file is busy its rows
    // are not loaded, yet it may hold the key. The empty value also replaces an earlier pending
    // write of that key.
    m_pending.insert_or_assign(std::string(key), std::nullopt);
}

bool PreferenceStore::Save() {
    if (m_backing == Backing::MemoryOnly) return false;
    // This comes before the check for pending writes, so a Save with nothing to write still tries
    // to open a busy file and, on success, brings its stored values into memory.
    if (m_backing == Backing::Busy && !RetryBusyOpen()) {
        ReportSaveFailure("another copy of the game still holds the file");
        return false;
    }
    if (m_pending.empty()) return true;
    NotifyBeforeSave();
    const bool committed = WritePending();
    if (m_observer.afterSave) m_observer.afterSave(committed);
    if (!committed) return false;
    // Cleared only after the commit; every failing path above returns with the writes still
    // pending for the next Save.
    m_pending.clear();
    if (m_saveFailureLogged) Log::Info("preferences: saving to {} works again", m_file.string());
    // Lets a later failure be logged again, since ReportSaveFailure stays silent while this is
    // set.
    m_saveFailureLogged = false;
    return true;
}

void PreferenceStore::NotifyBeforeSave() const {
    if (!m_observer.beforeSave) return;
    std::vector<PendingWrite> writes;
    writes.reserve(m_pending.size());
    for (const auto& [key, value] : m_pending) writes.push_back({key, value});
    m_observer.beforeSave(writes);
}

bool PreferenceStore::WritePending() {
    // Needs an open database, which Save ensures by returning early for the memory-only state and
    // for a busy file that still cannot be opened.
    SqliteDatabase& database = *m_database;
    SqliteStatement upsert(database.handle(),
                           "INSERT OR REPLACE INTO preferences (key, value) VALUES (?1, ?2)");
    SqliteStatement remove(database.handle(), "DELETE FROM preferences WHERE key = ?1");
    int result = upsert.prepareResult() != SQLITE_OK ? upsert.prepareResult() : remove.prepareResult();
    // IMMEDIATE takes the write lock at the start, so another copy holding it shows up here, after
    // the busy timeout, and not halfway through the rows.
    if (result == SQLITE_OK) result = database.Execute("BEGIN IMMEDIATE");
    // The first failing row ends the loop, and its code skips the COMMIT and leads to the
    // rollback, so the file gets all the pending writes or none.
    for (auto entry = m_pending.begin(); result == SQLITE_OK && entry != m_pending.end(); ++entry) {
        result = entry->second ? WriteValue(upsert, entry->first, *entry->second)
                               : WriteDeletion(remove, entry->first);
    }
    if (result == SQLITE_OK) result = database.Execute("COMMIT");
    if (result == SQLITE_OK) return true;
    // Taken before the ROLLBACK, which would replace the connection's error message. When BEGIN
    // itself failed, the rollback has nothing to undo and its result is ignored.
    const std::string reason = Describe(result, database);
    database.Execute("ROLLBACK");
    ReportSaveFailure(reason);
    return false;
}

void PreferenceStore::ReportSaveFailure(const std::string& reason) {
    if (m_saveFailureLogged) return;
    m_saveFailureLogged = true;
    Log::Warn("preferences: could not save to {}: {}; the game goes on with the values in memory",
              m_file.string(), reason);
}

// Leaves m_values alone, so rows that LoadReadOnlyCopy has already read remain usable after the
// switch.
void PreferenceStore::RunInMemory(const std::string& why) {
    m_backing = Backing::MemoryOnly;
    m_database.reset();
    Log::Warn("preferences: {}; settings changed in this run will not be kept", why);
}

void PreferenceStore::Open() {
    m_file = m_folder / m_options.fileName;
    if (const std::string problem = EnsurePrivateFolder(m_folder); !problem.empty()) {
        RunInMemory("no data folder (" + problem + ")");
        return;
    }
    // Tested before OpenDatabase, which would create a missing file and needs to write beside an
    // existing one. The stored values are still read, through a read-only connection.
    if (::access(m_folder.c_str(), W_OK) != 0) {
        const std::string values = LoadReadOnlyCopy();
        RunInMemory("the data folder " + m_folder.string() + " is read-only" + values);
        return;
    }
    OpenOutcome outcome = OpenDatabase();
    if (outcome.status == OpenStatus::Damaged) {
        const std::optional<std::filesystem::path> aside = MoveAside();
        if (!aside) {
            RunInMemory(m_file.string() + " is damaged or unreadable (" + outcome.reason +
                        ") and cannot be moved aside");
            return;
        }
        Log::Warn("preferences: {} is damaged or unreadable ({}); moved it to {} and starting on defaults",
                  m_file.string(), outcome.reason, aside->string());
        // The damaged file is gone from this name, so this attempt starts on a new one. It is not
        // repeated: a second Damaged outcome falls into the default case below and the store stays
        // in memory.
        outcome = OpenDatabase();
    }
    switch (outcome.status) {
        case OpenStatus::Ready:
            m_backing = Backing::Database;
            break;
        case OpenStatus::Busy:
            m_backing = Backing::Busy;
            m_database.reset();
            Log::Warn(
                "preferences: {} is in use by another copy of the game ({}); the file is left as it is, "
                "this run starts on defaults and saves when the file is free",
                m_file.string(), outcome.reason);
            break;
        default: {
            const std::string values = LoadReadOnlyCopy();
            RunInMemory("cannot write " + m_file.string() + " (" + outcome.reason + ")" + values);
            break;
        }
    }
}

// Loads what it can into m_values and returns the ending for the caller's log line, empty when
// there is no file at all.
std::string PreferenceStore::LoadReadOnlyCopy() {
    std::error_code error;
    if (!std::filesystem::exists(m_file, error)) return {};
    // Read-only first, which also reads a write-ahead log left beside the file; immutable when the
    // folder cannot even take the shared-memory file that needs.
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        SqliteDatabase database(UriOf(m_file, query), kReadOnlyFlags, m_options.vfsName);
        std::string check;
        int result = database.openResult();
        if (result == SQLITE_OK) result = database.QueryText("PRAGMA integrity_check", check);
        // Rows are taken only from a file that passes the full check; otherwise the next way of
        // opening is tried.
        if (result != SQLITE_OK || check != "ok") continue;
        if (LoadRows(database, true).status == OpenStatus::Ready)
            return "; the game runs on the stored values";
    }
    return "; the stored values could not be read either";
}

PreferenceStore::OpenOutcome PreferenceStore::OpenDatabase() {
    std::error_code error;
    // Looks at the link itself, so a dangling symbolic link counts as an existing file and is then
    // refused by UnreadableReason instead of being written through.
    const bool fileExisted = std::filesystem::exists(std::filesystem::symlink_status(m_file, error));
    if (fileExisted) {
        if (const std::string unreadable = UnreadableReason(m_file); !unreadable.empty()) {
            return {OpenStatus::Damaged, unreadable};
        }
    }
    // Birth date, country and advertising id are personal: the file is the owner's only.
    if (!fileExisted) CreatePrivateFile(m_file);
    auto database = std::make_unique<SqliteDatabase>(m_file.string(), kReadWriteFlags, m_options.vfsName);
    if (database->openResult() != SQLITE_OK) {
        const int result = database->openResult();
        // Busy is tested before damage, here and in the other failure paths, because a Damaged
        // outcome makes Open rename the file, which must not happen to one that another copy is
        // using.
        if (IsBusy(result)) return {OpenStatus::Busy, Describe(result, *database)};
        return {IsDamage(result, fileExisted) ? OpenStatus::Damaged : OpenStatus::Unwritable,
                Describe(result, *database)};
    }
    OpenOutcome outcome = PrepareDatabase(*database, fileExisted);
    // On any other outcome the local connection closes on return, so MoveAside renames a file that
    // this store no longer holds open.
    if (outcome.status == OpenStatus::Ready) m_database = std::move(database);
    return outcome;
}

PreferenceStore::OpenOutcome PreferenceStore::PrepareDatabase(SqliteDatabase& database, bool fileExisted) {
    // Set before the first query, so that each statement on this connection, including those of
    // later saves, waits for a lock instead of failing at once.
    sqlite3_busy_timeout(database.handle(), m_options.busyTimeoutMilliseconds);
    const auto failure = [&](int result) -> OpenOutcome {
        if (IsBusy(result)) return {OpenStatus::Busy, Describe(result, database)};
        return {IsDamage(result, fileExisted) ? OpenStatus::Damaged : OpenStatus::Unwritable,
                Describe(result, database)};
    };
    std::string text;
    // The full check, not the quick one: keys out of order pass the quick check, and a table whose
    // keys are out of order finds no old row to replace, so a saved value would come back stale.
    if (const int result = database.QueryText("PRAGMA integrity_check", text); result != SQLITE_OK) {
        return failure(result);
    }
    // A sound database answers with the single row "ok"; otherwise QueryText returns the first
    // problem found, which goes into the reason.
    if (text != "ok") return {OpenStatus::Damaged, "integrity check: " + OneLine(text)};
    // Read before anything writes, so a folder that turns out unwritable still has the values.
    if (OpenOutcome loaded = LoadRows(database, fileExisted); loaded.status != OpenStatus::Ready)
        return loaded;
    if (const int result = database.QueryText("PRAGMA journal_mode = WAL", text); result != SQLITE_OK) {
        return failure(result);
    }
    if (text != "wal") return {OpenStatus::Unwritable, "the file cannot use write-ahead logging"};
    // With FULL, each commit syncs the write-ahead log, so a completed Save is meant to survive a
    // power loss and not only a crash of the process.
    if (const int result = database.Execute("PRAGMA synchronous = FULL"); result != SQLITE_OK) {
        return failure(result);
    }
    const int created = database.Execute(
        "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID");
    return created == SQLITE_OK ? OpenOutcome{} : failure(created);
}

PreferenceStore::OpenOutcome PreferenceStore::LoadRows(SqliteDatabase& database, bool fileExisted) {
    std::string tables;
    int result = database.QueryText(
        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'preferences'", tables);
    // A new file, or a database without this table, has no rows to load and counts as ready;
    // PrepareDatabase creates the table afterwards.
    if (result == SQLITE_OK && tables == "0") return {};
    SqliteStatement select(database.handle(), "SELECT key, value FROM preferences");
    // The table exists but the query does not compile, for instance because a column is missing,
    // so the file belongs to something else.
    if (result == SQLITE_OK && select.prepareResult() == SQLITE_ERROR && fileExisted) {
        return {OpenStatus::Damaged, "not a preference store: " + database.ErrorMessage()};
    }
    if (result == SQLITE_OK) result = select.prepareResult();
    // Rows are collected here first, so a read that fails halfway leaves m_values as it was.
    std::map<std::string, Value, std::less<>> stored;
    while (result == SQLITE_OK) {
        const int step = select.Step();
        if (step == SQLITE_DONE) break;
        if (step != SQLITE_ROW) {
            result = step;
            break;
        }
        const int64_t number = select.ColumnInt(1);
        if (select.ColumnType(1) == SQLITE_TEXT) {
            stored.insert_or_assign(select.ColumnText(0), select.ColumnText(1));
        } else if (select.ColumnType(1) == SQLITE_INTEGER && number >= std::numeric_limits<int32_t>::min() &&
                   number <= std::numeric_limits<int32_t>::max()) {
            stored.insert_or_assign(select.ColumnText(0), static_cast<int32_t>(number));
        }
    }
    if (result != SQLITE_OK) {
        if (IsBusy(result)) return {OpenStatus::Busy, Describe(result, database)};
        return {IsDamage(result, fileExisted) ? OpenStatus::Damaged : OpenStatus::Unwritable,
                Describe(result, database)};
    }
    // Writes made while the file was busy win over what it held.
    for (auto& [key, value] : stored) {
        // At the first open nothing is pending and every collected row is taken. After a busy
        // start, a key set or deleted meanwhile is skipped, so a pending deletion is not undone by
        // the old row.
        if (m_pending.find(key) == m_pending.end()) m_values.insert_or_assign(key, std::move(value));
    }
    return {};
}

std::optional<std::filesystem::path> PreferenceStore::MoveAside() {
    const std::string base = m_file.string() + ".damaged-" + TimeStamp();
    std::filesystem::path aside = base;
    std::error_code error;
    // A rename would replace an existing file, so taken names are passed over: the plain name
    // first, then the same with "-2", "-3" and so on. Dangling links count as taken too.
    for (int copy = 2; std::filesystem::exists(std::filesystem::symlink_status(aside, error)); ++copy) {
        aside = base + "-" + std::to_string(copy);
    }
    std::filesystem::rename(m_file, aside, error);
    if (error) return std::nullopt;
    // The old write-ahead log and journal belong to the old file: a new file must not replay them.
    for (const char* suffix : {"-wal", "-journal"}) {
        const std::filesystem::path companion = m_file.string() + suffix;
        if (!std::filesystem::exists(companion, error)) continue;
        // The companions keep their suffix behind the new name, where SQLite looks for them if the
        // set-aside file is opened. One that cannot be renamed is removed, so that it does not
        // stay beside the new file.
        std::filesystem::rename(companion, aside.string() + suffix, error);
        if (error) std::filesystem::remove(companion, error);
    }
    // The shared-memory file is only an index that SQLite rebuilds from the log, so it is dropped
    // and not kept.
    std::filesystem::remove(m_file.string() + "-shm", error);
    return aside;
}

// Runs the whole open again, including the checks and the merge of stored rows. Any outcome but
// Ready leaves the store in its busy state, so the next Save tries once more.
bool PreferenceStore::RetryBusyOpen() {
    const OpenOutcome outcome = OpenDatabase();
    if (outcome.status != OpenStatus::Ready) return false;
    m_backing = Backing::Database;
    return true;
}

}  // namespace engine
