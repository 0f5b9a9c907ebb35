#pragma once

#include <filesystem>

namespace engine {

// An exclusive lock on a data folder, so that two running copies of the game never share one
// folder's saved settings. It is the operating system's advisory lock (flock) on the folder's own
// descriptor: no lock file is created, so a read-only folder or a full disk still starts, and the
// lock ends with its process however that ends, a kill included. Held while the object lives.
class DataFolderLock {
public:
    enum class State {
        Held,           // this process holds the folder
        HeldElsewhere,  // another process holds it
        Unavailable,    // the folder could not be opened or locked (it is used unlocked)
    };

    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return m_state; }

private:
    int m_descriptor = -1;
    State m_state = State::Unavailable;
};

}  // namespace engine
