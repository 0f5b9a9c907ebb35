#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace testprefs {

// What a preference store file holds, read straight from the file with SQLite (not through the
// store, which would repair what it finds): the integrity check's answer and every row.
struct StoreFile {
    using Value = std::variant<int64_t, std::string>;

    bool opened = false;
    std::string integrity;  // "ok" for a sound file
    std::map<std::string, Value> rows;

    // Reads the store file (with its write-ahead log, as the next start would).
    static StoreFile Read(const std::filesystem::path& file);
    bool sound() const { return opened && integrity == "ok"; }
};

// A row's value as one line of text, for messages: "7" or "\"text\"".
std::string Describe(const StoreFile::Value& value);

}  // namespace testprefs
