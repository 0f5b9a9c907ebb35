#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// A prepared statement. Values always go in through bound parameters, never into the SQL text.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* database, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // The result of preparing: SQLITE_OK when the statement can run.
    int prepareResult() const { return m_prepareResult; }

    void BindText(int index, std::string_view text);
    void BindInt(int index, int64_t value);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    void Reset();

    int ColumnType(int column) const;
    int64_t ColumnInt(int column) const;
    std::string ColumnText(int column) const;

private:
    sqlite3_stmt* m_statement = nullptr;
    int m_prepareResult = 0;
};

// An open SQLite connection, closed when this object ends.
class SqliteDatabase {
public:
    // Opens with sqlite3_open_v2's flags; vfsName empty for SQLite's default file system.
    SqliteDatabase(const std::string& fileName, int flags, const std::string& vfsName);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // The result of opening: SQLITE_OK when the connection can be used.
    int openResult() const { return m_openResult; }
    sqlite3* handle() const { return m_database; }

    // Runs SQL without parameters (fixed statements only); returns the result code.
    int Execute(const char* sql);
    // The connection's last error message.
    std::string ErrorMessage() const;
    // The one text a single-row, single-column statement returns ("" when none), and its code.
    int QueryText(const char* sql, std::string& text);

private:
    sqlite3* m_database = nullptr;
    int m_openResult = 0;
};

}  // namespace engine
