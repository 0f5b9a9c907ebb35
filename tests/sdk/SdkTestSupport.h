/*
 * Gives the SDK tests a scratch folder and two ways to see what was left on disk: database rows as
 * text, and a file's raw bytes. Neither reader reports an error; a file that cannot be opened
 * simply yields nothing, so a test that looks for absence should first check that it read
 * something.
 */
#pragma once

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sdktest {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X characters in place, so it needs a writable string. On
        // failure m_path stays empty and the destructor removes nothing.
        std::string pattern = (std::filesystem::temp_directory_path() / "zephra-sdk-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
    }
    ~TempDir() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would remove the folder while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Every row of a query on the file, read as a person would with the sqlite3 tool (read-only).
inline std::vector<std::vector<std::string>> QueryRows(const std::filesystem::path& db,
                                                       const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                std::vector<std::string> row;
                for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                    // SQL NULL comes back as a null pointer and becomes an empty string, so the
                    // two look alike in the rows.
                    row.emplace_back(text ? text : "");
                }
                rows.push_back(std::move(row));
            }
        }
        // Does nothing for a null statement, so it may also follow a failed prepare. It must come
        // before the close, which refuses while statements are open.
        sqlite3_finalize(statement);
    }
    // Needed after a failed open too, since SQLite usually hands out a handle even then.
    sqlite3_close(handle);
    return rows;
}

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace sdktest
