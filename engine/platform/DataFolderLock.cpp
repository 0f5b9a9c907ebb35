/*
 * Takes a non-blocking exclusive flock on a folder in the constructor and releases it by closing
 * the descriptor in the destructor. The descriptor stays open only in state Held; both other
 * outcomes leave it at -1, so the destructor has nothing to close.
 */
#include "engine/platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    m_descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_descriptor < 0) {
        Log::Warn("data folder {} cannot be locked ({}); another copy could share it", folder.string(),
                  std::strerror(errno));
        return;
    }
    int result = 0;
    // A signal can interrupt the call without deciding anything, so EINTR tries again.
    do {
        result = ::flock(m_descriptor, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        m_state = State::Held;
        return;
    }
    // Saved first because close may overwrite errno, which the checks below depend on.
    const int error = errno;
    ::close(m_descriptor);
    m_descriptor = -1;
    if (error == EWOULDBLOCK) {
        m_state = State::HeldElsewhere;
        return;
    }
    Log::Warn("data folder {} cannot be locked ({}); another copy could share it", folder.string(),
              std::strerror(error));
}

DataFolderLock::~DataFolderLock() {
    if (m_descriptor >= 0) ::close(m_descriptor);
}

}  // namespace engine
