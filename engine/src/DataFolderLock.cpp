#include "engine/DataFolderLock.h"

#include <fcntl.h>
#include <signal.h>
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

constexpr const char* kNewRecordName = "lock.new";

// The folder itself, opened only to be locked.
int openFolder(const std::filesystem::path& folder) {
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Close-on-exec above: a browser the game starts must not keep the folder locked after it.
bool lockNow(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

bool isAlive(long pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
}

// The process id in the record; 0 when there is none. A link is not followed.
long recordedHolder(const std::filesystem::path& record) {
    int fd = ::open(record.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[32] = {};
    ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return 0;
    text[n] = '\0';
    return std::strtol(text, nullptr, 10);
}

// The holder writes its id just after taking the lock; until then the record may be missing or
// name an earlier holder that has ended: give it a moment. 0 when no live process is named.
long waitForHolder(const std::filesystem::path& record) {
    long pid = recordedHolder(record);
    for (int attempt = 0; attempt < 50 && !isAlive(pid); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        pid = recordedHolder(record);
    }
    return isAlive(pid) ? pid : 0;
}

// Writes the id into a new file and renames it over the record, so a reader sees the old record
// or the new one, and whatever stood under the record's name (a link, a read-only file) is
// replaced instead of written through. Returns 0 or the errno of the step that failed.
int recordHolder(const std::filesystem::path& folder) {
    const std::filesystem::path fresh = folder / kNewRecordName;
    ::unlink(fresh.c_str());  // a leftover of a killed holder, or a planted link
    int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    std::string text = std::to_string(static_cast<long>(::getpid())) + "\n";
    bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    int error = written ? 0 : errno;
    ::close(fd);
    if (written && ::rename(fresh.c_str(), (folder / DataFolderLock::kFileName).c_str()) != 0)
        error = errno;
    if (error != 0) ::unlink(fresh.c_str());
    return error;
}

bool meansReadOnly(int error) {
    return error == EROFS || error == EACCES || error == EPERM;
}

}  // namespace

DataFolderLock::DataFolderLock(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    int fd = openFolder(folder_);
    if (fd < 0) {
        failed(std::strerror(errno));
        return;
    }
    if (!lockNow(fd)) {
        int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK) {
            failed(std::strerror(error));
            return;
        }
        inUse_ = true;
        holder_ = waitForHolder(folder_ / kFileName);
        problem_ = "the data folder '" + folder_.string() + "' is in use by " +
                   (holder_ > 0 ? "process " + std::to_string(holder_) : "another process");
        return;
    }
    int error = recordHolder(folder_);
    if (meansReadOnly(error)) {
        ::close(fd);
        readOnly_ = true;
        problem_ = "the data folder '" + folder_.string() +
                   "' is read-only: no progress could be saved there";
        return;
    }
    fd_ = fd;  // any other failure leaves only the record missing: the lock holds
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

void DataFolderLock::failed(const std::string& why) {
    problem_ = "cannot lock the data folder '" + folder_.string() + "': " + why;
}

}  // namespace engine
