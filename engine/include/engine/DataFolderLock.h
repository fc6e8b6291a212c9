#pragma once
// Keeps a data folder to one process at a time: an advisory lock (flock) on the folder itself,
// which cannot be deleted from under its holder as a file in it could. The holder records its
// process id in "<folder>/lock" for the message of a second copy; that record is replaced whole
// (written beside it and renamed over it), so a link planted there is replaced, never followed,
// and nothing is written outside the folder. The system drops the lock when the holder ends in
// any way, SIGKILL included, so a stale record never locks anyone out. Taking it never blocks.

#include <filesystem>
#include <string>

namespace engine {

class DataFolderLock {
public:
    static constexpr const char* kFileName = "lock";

    // Tries to take the lock now, creating the folder when missing.
    explicit DataFolderLock(std::filesystem::path folder);
    ~DataFolderLock();  // releases it
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    bool held() const { return fd_ >= 0; }
    // Another process holds it; holder() is that process (0 when it did not say).
    bool inUse() const { return inUse_; }
    long holder() const { return holder_; }
    // Nothing can be written in the folder: no progress could be saved there.
    bool readOnly() const { return readOnly_; }
    // Why the lock is not held, naming the folder (and the holder); empty when held.
    const std::string& problem() const { return problem_; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    void failed(const std::string& why);

    std::filesystem::path folder_;
    int fd_ = -1;
    bool inUse_ = false;
    bool readOnly_ = false;
    long holder_ = 0;
    std::string problem_;
};

}  // namespace engine
