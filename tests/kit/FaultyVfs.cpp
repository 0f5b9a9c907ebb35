/*
 * Puts a thin layer between SQLite and its default file system, so tests can make chosen writes or
 * file creations fail. Install copies the default VFS, replaces its open call and registers the
 * copy under its own name. Open then gives each file a method table whose functions forward to the
 * real file stored behind the wrapper. Writes and truncations first pass through RefuseWrite,
 * which numbers them, runs the hook and applies the faults. The switches and the counter are
 * static, so they act on all files opened through this VFS until they are changed back.
 */
#include "tests/kit/FaultyVfs.h"

#include <sqlite3.h>

namespace testprefs {
namespace {

// SQLite allocates szOsFile bytes for a file and sees them as a sqlite3_file, so base must stay
// the first member for the casts to work. The real file's own structure follows directly after
// this one in the same block.
struct FaultyFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_vfs* s_real = nullptr;
sqlite3_vfs s_vfs;
sqlite3_io_methods s_methods;
// Fault switches: s_writesFail refuses all writes, whatever the number. s_fullFrom is a write
// number, with 0 for off, and s_fullOnce limits it to that single write.
bool s_writesFail = false;
bool s_newFilesRefused = false;
int s_writeCount = 0;
int s_fullFrom = 0;
bool s_fullOnce = false;
std::function<void(int)> s_beforeWrite;

// Counts one write and says whether the disk refuses it.
bool RefuseWrite() {
    // Refused writes use up a number too, and the hook runs before the verdict. With s_fullFrom at
    // 3, writes 3, 4, 5 and on fail; with s_fullOnce set, 3 fails and 4 goes through.
    const int number = ++s_writeCount;
    if (s_beforeWrite) s_beforeWrite(number);
    if (s_writesFail) return true;
    if (s_fullFrom == 0) return false;
    return s_fullOnce ? number == s_fullFrom : number >= s_fullFrom;
}

sqlite3_file* Real(sqlite3_file* file) {
    return reinterpret_cast<FaultyFile*>(file)->real;
}

int Close(sqlite3_file* file) {
    return Real(file)->pMethods->xClose(Real(file));
}
int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    return Real(file)->pMethods->xRead(Real(file), buffer, amount, offset);
}
int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    if (RefuseWrite()) return SQLITE_FULL;
    return Real(file)->pMethods->xWrite(Real(file), buffer, amount, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    // Truncations share the numbering with writes, so a test that picks a write number has to
    // count both.
    if (RefuseWrite()) return SQLITE_FULL;
    return Real(file)->pMethods->xTruncate(Real(file), size);
}
int Sync(sqlite3_file* file, int flags) {
    return Real(file)->pMethods->xSync(Real(file), flags);
}
int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    return Real(file)->pMethods->xFileSize(Real(file), size);
}
int Lock(sqlite3_file* file, int level) {
    return Real(file)->pMethods->xLock(Real(file), level);
}
int Unlock(sqlite3_file* file, int level) {
    return Real(file)->pMethods->xUnlock(Real(file), level);
}
int CheckReservedLock(sqlite3_file* file, int* result) {
    return Real(file)->pMethods->xCheckReservedLock(Real(file), result);
}
int FileControl(sqlite3_file* file, int operation, void* argument) {
    return Real(file)->pMethods->xFileControl(Real(file), operation, argument);
}
int SectorSize(sqlite3_file* file) {
    return Real(file)->pMethods->xSectorSize(Real(file));
}
int DeviceCharacteristics(sqlite3_file* file) {
    return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
}
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
    return Real(file)->pMethods->xShmMap(Real(file), region, size, extend, memory);
}
int ShmLock(sqlite3_file* file, int offset, int count, int flags) {
    return Real(file)->pMethods->xShmLock(Real(file), offset, count, flags);
}
void ShmBarrier(sqlite3_file* file) {
    Real(file)->pMethods->xShmBarrier(Real(file));
}
int ShmUnmap(sqlite3_file* file, int deleteFlag) {
    return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag);
}
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pointer) {
    // No memory-mapped reads: every read goes through Read.
    (void)file, (void)offset, (void)amount;
    *pointer = nullptr;
    // A null pointer with SQLITE_OK tells SQLite that no mapping is available, and it falls back
    // to xRead.
    return SQLITE_OK;
}
int Unfetch(sqlite3_file* /*file*/, sqlite3_int64 /*offset*/, void* /*pointer*/) {
    return SQLITE_OK;
}

int Open(sqlite3_vfs* /*vfs*/, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* faulty = reinterpret_cast<FaultyFile*>(file);
    // SQLite calls xClose after a failed open if pMethods is set, so it stays null until the real
    // file has methods to forward to.
    faulty->base.pMethods = nullptr;
    faulty->real = reinterpret_cast<sqlite3_file*>(faulty + 1);
    // Temporary files come without a name and pass. An existing file passes even with the create
    // flag, so a database can open while a journal it needs to create is refused.
    if (s_newFilesRefused && name != nullptr && (flags & SQLITE_OPEN_CREATE)) {
        int exists = 0;
        s_real->xAccess(s_real, name, SQLITE_ACCESS_EXISTS, &exists);
        if (!exists) return SQLITE_CANTOPEN;
    }
    const int result = s_real->xOpen(s_real, name, faulty->real, flags, outFlags);
    // Decided by the real file's methods, not by result: a failed open that still set them must be
    // closed through this layer.
    if (faulty->real->pMethods != nullptr) faulty->base.pMethods = &s_methods;
    return result;
}

}  // namespace

void FaultyVfs::Install() {
    // A second call would register the same VFS again and could wrap this layer in itself, so it
    // returns early.
    if (s_real != nullptr) return;
    s_real = sqlite3_vfs_find(nullptr);
    s_vfs = *s_real;
    s_vfs.zName = kName;
    s_vfs.pNext = nullptr;
    // Room for the wrapper plus the real file behind it; with less, the real open would write past
    // the block.
    s_vfs.szOsFile = static_cast<int>(sizeof(FaultyFile)) + s_real->szOsFile;
    s_vfs.xOpen = &Open;
    s_methods = sqlite3_io_methods{3,
                                   &Close,
                                   &Read,
                                   &Write,
                                   &Truncate,
                                   &Sync,
                                   &FileSize,
                                   &Lock,
                                   &Unlock,
                                   &CheckReservedLock,
                                   &FileControl,
                                   &SectorSize,
                                   &DeviceCharacteristics,
                                   &ShmMap,
                                   &ShmLock,
                                   &ShmBarrier,
                                   &ShmUnmap,
                                   &Fetch,
                                   &Unfetch};
    // The 0 keeps the default VFS as it is, so connections that don't ask for this name are
    // unaffected.
    sqlite3_vfs_register(&s_vfs, 0);
}

void FaultyVfs::SetWritesFail(bool fail) {
    s_writesFail = fail;
}

void FaultyVfs::SetNewFilesRefused(bool refuse) {
    s_newFilesRefused = refuse;
}

}  // namespace testprefs

namespace testprefs {

void FaultyVfs::ResetWriteCount() {
    s_writeCount = 0;
}

int FaultyVfs::writeCount() {
    return s_writeCount;
}

void FaultyVfs::SetFullFromWrite(int number, bool onlyThatWrite) {
    s_fullFrom = number;
    s_fullOnce = onlyThatWrite;
}

void FaultyVfs::SetBeforeWrite(std::function<void(int number)> hook) {
    s_beforeWrite = std::move(hook);
}

}  // namespace testprefs
