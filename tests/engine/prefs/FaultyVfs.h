#pragma once

namespace testprefs {

// An SQLite file system over the default one that fails the way a full or read-only disk does:
// register it once, pass kName as PreferenceStoreOptions::vfsName, then switch the faults.
class FaultyVfs {
public:
    static constexpr const char* kName = "zephra-faulty";

    static void Install();
    // Every write and truncation fails with SQLITE_FULL (a full disk).
    static void SetWritesFail(bool fail);
    // Opening a file that does not exist yet fails (a folder that takes no new files).
    static void SetNewFilesRefused(bool refuse);
    static void Clear() {
        SetWritesFail(false);
        SetNewFilesRefused(false);
    }
};

}  // namespace testprefs
