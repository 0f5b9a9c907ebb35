#include "engine/prefs/SqliteDatabase.h"

#include <sqlite3.h>

namespace engine {

SqliteStatement::SqliteStatement(sqlite3* database, std::string_view sql) {
    m_prepareResult =
        sqlite3_prepare_v2(database, sql.data(), static_cast<int>(sql.size()), &m_statement, nullptr);
    if (m_prepareResult == SQLITE_OK && m_statement == nullptr) m_prepareResult = SQLITE_MISUSE;
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(m_statement);
}

void SqliteStatement::BindText(int index, std::string_view text) {
    sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::BindInt(int index, int64_t value) {
    sqlite3_bind_int64(m_statement, index, value);
}

int SqliteStatement::Step() {
    return m_statement ? sqlite3_step(m_statement) : SQLITE_MISUSE;
}

void SqliteStatement::Reset() {
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

int SqliteStatement::ColumnType(int column) const {
    return sqlite3_column_type(m_statement, column);
}

int64_t SqliteStatement::ColumnInt(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

std::string SqliteStatement::ColumnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    const int size = sqlite3_column_bytes(m_statement, column);
    return text ? std::string(text, static_cast<size_t>(size)) : std::string();
}

namespace {

// SQLite as the system builds it reads a name that begins with "file:" as a URI, whose query
// changes what it opens. A name that is not given as a URI is a file name, whatever a folder the
// player chose is called: a relative one is passed as "./name", which no URI begins with.
std::string FileNameOnly(const std::string& fileName, int flags) {
    if ((flags & SQLITE_OPEN_URI) != 0 || fileName.empty() || fileName.front() == '/') return fileName;
    return "./" + fileName;
}

}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& fileName, int flags, const std::string& vfsName) {
    m_openResult = sqlite3_open_v2(FileNameOnly(fileName, flags).c_str(), &m_database, flags,
                                   vfsName.empty() ? nullptr : vfsName.c_str());
    if (m_database) sqlite3_extended_result_codes(m_database, 1);
}

SqliteDatabase::~SqliteDatabase() {
    sqlite3_close_v2(m_database);
}

int SqliteDatabase::Execute(const char* sql) {
    return sqlite3_exec(m_database, sql, nullptr, nullptr, nullptr);
}

std::string SqliteDatabase::ErrorMessage() const {
    return m_database ? std::string(sqlite3_errmsg(m_database)) : std::string("out of memory");
}

int SqliteDatabase::QueryText(const char* sql, std::string& text) {
    SqliteStatement statement(m_database, sql);
    if (statement.prepareResult() != SQLITE_OK) return statement.prepareResult();
    const int result = statement.Step();
    text.clear();
    if (result == SQLITE_ROW) {
        text = statement.ColumnText(0);
        return SQLITE_OK;
    }
    return result == SQLITE_DONE ? SQLITE_OK : result;
}

}  // namespace engine
