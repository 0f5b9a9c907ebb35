/*
 * Opens a preference database directly through SQLite, runs its integrity check and copies the
 * rows into a plain struct that tests can compare. Rows are read only after the check answers
 * "ok", so a damaged file yields its complaint and an empty map. Describe turns a single value
 * into message text.
 */
#include "tests/kit/StoreFile.h"

#include <sqlite3.h>

namespace testprefs {
namespace {

std::string Text(sqlite3_stmt* statement, int column) {
    // The text is fetched before its byte count, because fetching may convert the value; NULL
    // becomes an empty string.
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

void ReadRows(sqlite3* database, StoreFile& file) {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(database, "SELECT key, value FROM preferences", -1, &select, nullptr) != SQLITE_OK)
        return;
    while (sqlite3_step(select) == SQLITE_ROW) {
        if (sqlite3_column_type(select, 1) == SQLITE_INTEGER) {
            file.rows.insert_or_assign(Text(select, 0), sqlite3_column_int64(select, 1));
        } else {
            // Anything that is not an integer is kept as text.
            file.rows.insert_or_assign(Text(select, 0), Text(select, 1));
        }
    }
    sqlite3_finalize(select);
}

}  // namespace

StoreFile StoreFile::Read(const std::filesystem::path& path) {
    StoreFile file;
    sqlite3* database = nullptr;
    // Read-write, as the next start opens it, so a write-ahead log left by a killed run is replayed.
    if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must still be closed.
        sqlite3_close(database);
        return file;
    }
    file.opened = true;
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(database, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW) {
        file.integrity = Text(check, 0);
    } else {
        // The error text takes the answer's place, so sound() is false and a failure message can
        // show why.
        file.integrity = sqlite3_errmsg(database);
    }
    sqlite3_finalize(check);
    if (file.integrity == "ok") ReadRows(database, file);
    sqlite3_close(database);
    return file;
}

std::string Describe(const StoreFile::Value& value) {
    if (const int64_t* number = std::get_if<int64_t>(&value)) return std::to_string(*number);
    return "\"" + std::get<std::string>(value) + "\"";
}

}  // namespace testprefs
