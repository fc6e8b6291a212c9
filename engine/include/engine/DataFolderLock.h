#pragma once
// Keeps a data folder to one process at a time: an advisory lock (flock) on "<folder>/lock",
// which also records the holder's process id for the message of a second copy. The system
// drops the lock when the holder ends in any way, SIGKILL included, so a stale file never
// locks anyone out. Taking it never blocks and never changes the folder when it fails.

#include <filesystem>
#include <string>

namespace engine {

class DataFolderLock {
public:
    static constexpr const char* kFileName = "lock";

    // Tries to take the lock now, creating the folder and the lock file when missing.
    explicit DataFolderLock(std::filesystem::path folder);
    ~DataFolderLock();  // releases it
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    bool held() const { return fd_ >= 0; }
    // Another process holds it; holder() is that process (0 when it did not say).
    bool inUse() const { return inUse_; }
    long holder() const { return holder_; }
    // Why the lock is not held, naming the folder (and the holder); empty when held.
    const std::string& problem() const { return problem_; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    int fd_ = -1;
    bool inUse_ = false;
    long holder_ = 0;
    std::string problem_;
};

}  // namespace engine
