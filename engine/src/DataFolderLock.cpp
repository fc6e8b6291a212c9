#include "engine/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

namespace engine {

namespace {

// The process id the holder wrote; 0 when there is none yet.
long recordedHolder(int fd) {
    char text[32] = {};
    ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    text[n] = '\0';
    return std::strtol(text, nullptr, 10);
}

// Written over the old id before cutting the file to length, so a reader never sees it empty.
void recordHolder(int fd) {
    std::string text = std::to_string(static_cast<long>(::getpid())) + "\n";
    if (::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) return;
    if (::ftruncate(fd, static_cast<off_t>(text.size())) != 0) return;
}

}  // namespace

DataFolderLock::DataFolderLock(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    std::filesystem::path file = folder_ / kFileName;
    // Close-on-exec: a browser the game starts must not keep the folder locked after it.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);  // a read-only folder
    if (fd < 0) {
        problem_ =
            "cannot lock the data folder '" + folder_.string() + "': " + std::strerror(errno);
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        if (error == EWOULDBLOCK) {
            inUse_ = true;
            // The holder writes its id just after taking the lock: give it a moment.
            for (int attempt = 0; attempt < 50 && (holder_ = recordedHolder(fd)) == 0; ++attempt)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            problem_ = "the data folder '" + folder_.string() + "' is in use by " +
                       (holder_ > 0 ? "process " + std::to_string(holder_) : "another process");
        } else {
            problem_ =
                "cannot lock the data folder '" + folder_.string() + "': " + std::strerror(error);
        }
        ::close(fd);
        return;
    }
    recordHolder(fd);
    fd_ = fd;
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
