/*
 * Keeps attribution events and a few named values in SQLite until they are deleted. Open prepares
 * the file through TryOpen, and on damage moves it aside and tries once more; the resulting
 * EventLog owns the connection. Its methods each build short-lived Statement objects, which log
 * query errors and turn them into result codes, so callers see an empty or zero result rather than
 * an exception. Deletions that touch several rows run in explicit transactions.
 */
#include "sdk/attribution/EventLog.h"

#include <sqlite3.h>

#include <chrono>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"

namespace sdk {
namespace {

// How long SQLite retries a locked database before it reports SQLITE_BUSY. The calling thread is
// blocked meanwhile.
constexpr int kBusyTimeoutMs = 250;

// Run at every open, so each statement must be harmless when the tables already exist.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS events (
    sequence INTEGER PRIMARY KEY AUTOINCREMENT,
    event_id TEXT NOT NULL UNIQUE,
    time TEXT NOT NULL,
    token TEXT NOT NULL,
    environment TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS meta (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
)sql";

// One prepared statement with bound parameters, finalized when it goes out of scope.
class Statement {
public:
    // A failed prepare leaves m_statement null and its code in m_rc. Bind then does nothing and
    // Step returns that code, so callers need to check only Step.
    Statement(sqlite3* db, const char* sql) : m_db(db) {
        m_rc = sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr);
        if (m_rc != SQLITE_OK)
            engine::Log::Error("Attribution: event log query failed: {}", sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_statement != nullptr; }
    void Bind(int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's string need not
        // outlive the call.
        if (ok())
            sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
    }
    void Bind(int index, int64_t value) {
        if (ok()) sqlite3_bind_int64(m_statement, index, value);
    }
    // SQLITE_ROW, SQLITE_DONE or an error (logged).
    int Step() {
        if (!ok()) return m_rc;
        const int rc = sqlite3_step(m_statement);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            engine::Log::Error("Attribution: event log query failed: {}", sqlite3_errmsg(m_db));
        }
        return rc;
    }
    // Makes the statement ready to be bound and run again. It needs a prepared statement; Delete
    // calls it only after a successful Step.
    void Reset() {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    int64_t Int(int column) const { return sqlite3_column_int64(m_statement, column); }
    std::string Text(int column) const {
        // The text is fetched before its byte count, so the count refers to the UTF-8 form. A NULL
        // column reads as an empty string.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(m_statement, column))) : "";
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
    int m_rc = SQLITE_OK;
};

// Extended codes carry the primary code in their low byte, which is why it is masked out: 267
// (SQLITE_CORRUPT_VTAB) & 0xff is 11, SQLITE_CORRUPT.
bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Opens and prepares the file; the SQLite result code of the first step that failed.
int TryOpen(const std::filesystem::path& path, sqlite3** out) {
    sqlite3* db = nullptr;
    // A relative name that begins with "file:" would be read as a URI: "./" keeps it a file name.
    const std::string name = path.is_absolute() ? path.string() : "./" + path.string();
    // The advertising id lives here: the file, and with it SQLite's side files, the owner's only.
    engine::CreatePrivateFile(path);
    int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // Opening alone does not read the file's content, so a file that is no database is first
        // noticed by statements such as these.
        rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    // Reads the events table itself, to bring out damage that the schema step did not touch.
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "SELECT count(*) FROM events;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails, so it is closed on every
        // failure, and before MoveAside renames the file.
        sqlite3_close(db);
        return rc;
    }
    *out = db;
    return SQLITE_OK;
}

// Renames the database and its side files under one time stamp. With stamp 100, events.db becomes
// events.db.damaged-100 and events.db-wal becomes events.db.damaged-100-wal, the name SQLite
// expects beside the renamed file.
void MoveAside(const std::filesystem::path& path) {
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::filesystem::path aside = path;
    aside += ".damaged-" + std::to_string(stamp);
    std::error_code error;
    std::filesystem::rename(path, aside, error);
    // A journal left under the old name could be taken for that of the new database.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = path;
        side += suffix;
        std::filesystem::path sideAside = aside;
        sideAside += suffix;
        std::error_code ignored;
        if (std::filesystem::exists(side, ignored)) std::filesystem::rename(side, sideAside, ignored);
    }
    if (error) {
        engine::Log::Error("Attribution: the damaged event log {} could not be moved aside: {}",
                           path.string(), error.message());
    } else {
        engine::Log::Warn("Attribution: the event log {} was damaged; moved aside to {}", path.string(),
                          aside.string());
    }
}

}  // namespace

std::unique_ptr<EventLog> EventLog::Open(const std::filesystem::path& path) {
    std::error_code error;
    // The error is not examined: if the folder is still missing, opening the file fails and that
    // is what gets logged.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    sqlite3* db = nullptr;
    int rc = TryOpen(path, &db);
    // Only damage leads to a fresh file. Moving a busy one aside would take the log away from the
    // copy using it.
    if (IsDamage(rc)) {
        MoveAside(path);
        rc = TryOpen(path, &db);
    }
    // The constructor is private, so std::make_unique could not call it. Ownership of db passes to
    // the object.
    if (rc == SQLITE_OK) return std::unique_ptr<EventLog>(new EventLog(db, path));
    if (IsBusy(rc)) {
        engine::Log::Warn(
            "Attribution: the event log {} is busy (another running copy?); events are not recorded",
            path.string());
    } else {
        engine::Log::Error("Attribution: the event log {} cannot be opened: {}; events are not recorded",
                           path.string(), sqlite3_errstr(rc));
    }
    return nullptr;
}

EventLog::EventLog(sqlite3* db, std::filesystem::path path) : m_db(db), m_path(std::move(path)) {}

EventLog::~EventLog() {
    // SQLite refuses to close while statements are open; each Statement here is local to a method,
    // so none is left by now.
    sqlite3_close(m_db);
}

std::optional<int64_t> EventLog::Append(const std::string& eventId, const std::string& time,
                                        const std::string& token, std::string_view environment) {
    Statement insert(m_db, "INSERT INTO events (event_id, time, token, environment) VALUES (?, ?, ?, ?);");
    insert.Bind(1, eventId);
    insert.Bind(2, time);
    insert.Bind(3, token);
    insert.Bind(4, environment);
    // A duplicate event id breaks the UNIQUE rule and ends here too, with nothing stored.
    if (insert.Step() != SQLITE_DONE) return std::nullopt;
    // An INTEGER PRIMARY KEY is the row id itself, so this is the new event's sequence.
    return sqlite3_last_insert_rowid(m_db);
}

// A failed query also gives 0.
int64_t EventLog::Count() const {
    Statement count(m_db, "SELECT count(*) FROM events;");
    return count.Step() == SQLITE_ROW ? count.Int(0) : 0;
}

std::vector<LoggedEvent> EventLog::Oldest(size_t limit) const {
    Statement select(m_db,
                     "SELECT event_id, sequence, time, token, environment FROM events "
                     "ORDER BY sequence LIMIT ?;");
    select.Bind(1, static_cast<int64_t>(limit));
    std::vector<LoggedEvent> events;
    while (select.Step() == SQLITE_ROW) {
        // Result columns count from 0, bound parameters from 1. The order must match both the
        // SELECT list and the fields of LoggedEvent.
        events.push_back({select.Text(0), select.Int(1), select.Text(2), select.Text(3), select.Text(4)});
    }
    return events;
}

// One transaction spares a disk sync per id. An unknown id changes no rows: of two ids with one
// stored, the count is 1. If any delete fails, all are rolled back and the result is 0.
size_t EventLog::Delete(const std::vector<std::string>& eventIds) {
    if (eventIds.empty()) return 0;
    sqlite3_exec(m_db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    Statement remove(m_db, "DELETE FROM events WHERE event_id = ?;");
    size_t deleted = 0;
    bool failed = false;
    for (const std::string& eventId : eventIds) {
        remove.Bind(1, eventId);
        if (remove.Step() != SQLITE_DONE) {
            failed = true;
            break;
        }
        deleted += static_cast<size_t>(sqlite3_changes(m_db));
        remove.Reset();
    }
    sqlite3_exec(m_db, failed ? "ROLLBACK;" : "COMMIT;", nullptr, nullptr, nullptr);
    return failed ? 0 : deleted;
}

// With 120 events and a cap of 100, the 20 lowest sequences go. The deletion and its tally share a
// transaction, so the recorded total cannot drift from what was dropped.
size_t EventLog::DropOldestBeyond(size_t cap) {
    const int64_t count = Count();
    if (count <= static_cast<int64_t>(cap)) return 0;
    const int64_t excess = count - static_cast<int64_t>(cap);
    sqlite3_exec(m_db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    Statement drop(m_db,
                   "DELETE FROM events WHERE sequence IN "
                   "(SELECT sequence FROM events ORDER BY sequence LIMIT ?);");
    drop.Bind(1, excess);
    const bool dropped = drop.Step() == SQLITE_DONE;
    // Must be read before the tally runs, because that insert replaces SQLite's change count.
    const auto droppedCount = dropped ? static_cast<size_t>(sqlite3_changes(m_db)) : 0;
    // The first drop inserts the number; later ones add to it. The value is stored as text, hence
    // the casts: "7" plus "20" becomes "27".
    Statement tally(m_db,
                    "INSERT INTO meta (key, value) VALUES ('dropped_events', ?) ON CONFLICT(key) DO UPDATE "
                    "SET value = CAST(CAST(value AS INTEGER) + CAST(excluded.value AS INTEGER) AS TEXT);");
    tally.Bind(1, std::to_string(droppedCount));
    const bool tallied = tally.Step() == SQLITE_DONE;
    sqlite3_exec(m_db, dropped && tallied ? "COMMIT;" : "ROLLBACK;", nullptr, nullptr, nullptr);
    return dropped && tallied ? droppedCount : 0;
}

std::optional<std::string> EventLog::Meta(const std::string& key) const {
    Statement select(m_db, "SELECT value FROM meta WHERE key = ?;");
    select.Bind(1, key);
    // A missing key and a failed query look the same to the caller.
    if (select.Step() != SQLITE_ROW) return std::nullopt;
    return select.Text(0);
}

// Inserts the key or overwrites its value in a single statement.
bool EventLog::SetMeta(const std::string& key, const std::string& value) {
    Statement upsert(m_db,
                     "INSERT INTO meta (key, value) VALUES (?, ?) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value;");
    upsert.Bind(1, key);
    upsert.Bind(2, value);
    return upsert.Step() == SQLITE_DONE;
}

}  // namespace sdk
