#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace sdk {

struct LoggedEvent {
    std::string eventId;
    int64_t sequence = 0;
    std::string time;  // UTC, ISO 8601 with milliseconds
    std::string token;
    std::string environment;
};

// The durable local event log, a SQLite file (events.db) a person can read with the sqlite3 tool:
//   events(sequence INTEGER PRIMARY KEY AUTOINCREMENT, event_id TEXT UNIQUE, time, token, environment)
//   meta(key TEXT PRIMARY KEY, value)   -- the device id ("adid"), the count of dropped events
// The sequence only grows: numbers of deleted events are never reused. WAL journal, full sync, and
// bound parameters only. Main thread only. A damaged file is moved aside (events.db.damaged-<time>)
// and a new log begun; a file that is only busy (another running copy) is left alone.
class EventLog {
public:
    // Opens or creates the log; null when it is unavailable (the reason is logged).
    static std::unique_ptr<EventLog> Open(const std::filesystem::path& path);
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // Appends one event; its sequence number, or none when the write failed.
    std::optional<int64_t> Append(const std::string& eventId, const std::string& time,
                                  const std::string& token, std::string_view environment);
    int64_t Count() const;
    // Up to limit events, oldest first.
    std::vector<LoggedEvent> Oldest(size_t limit) const;
    // Deletes the events with these ids (unknown ids are skipped), in one transaction; the count.
    size_t Delete(const std::vector<std::string>& eventIds);
    // Deletes the oldest events beyond cap; the count deleted (also added to meta "dropped_events").
    size_t DropOldestBeyond(size_t cap);

    std::optional<std::string> Meta(const std::string& key) const;
    bool SetMeta(const std::string& key, const std::string& value);

    const std::filesystem::path& path() const { return m_path; }

private:
    EventLog(sqlite3* db, std::filesystem::path path);

    sqlite3* m_db;
    std::filesystem::path m_path;
};

}  // namespace sdk
