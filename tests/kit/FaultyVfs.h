#pragma once

#include <functional>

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

    // Writes and truncations are numbered from 1 since the last ResetWriteCount().
    static void ResetWriteCount();
    static int writeCount();
    // The disk fills up at write number (0: never): that write fails with SQLITE_FULL, and so does
    // every later one unless onlyThatWrite.
    static void SetFullFromWrite(int number, bool onlyThatWrite = false);
    // Called with each write's number before it happens (a crash test ends the process there).
    static void SetBeforeWrite(std::function<void(int number)> hook);

    static void Clear() {
        SetWritesFail(false);
        SetNewFilesRefused(false);
        SetFullFromWrite(0);
        SetBeforeWrite({});
        ResetWriteCount();
    }
};

}  // namespace testprefs
