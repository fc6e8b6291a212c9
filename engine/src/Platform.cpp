/*
 * Provides a device id that lasts between runs and the opening of web addresses. A stored id is
 * used if it is well formed; otherwise a random one is drawn and written back, and it serves for
 * this run even if the write fails. Both openUrl methods first ask isWebAddress; the recording one
 * then just notes the address, while the desktop one starts xdg-open as a child process and leaves
 * a detached thread to collect its exit status.
 */
#include "engine/Platform.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>
#include <thread>

#include "engine/Log.h"

extern char** environ;

namespace engine {

namespace {

constexpr std::size_t kDeviceIdLength = 32;  // 128 bits as hex digits

// The prefix must be given in lower case, as only the text is folded.
bool startsWithNoCase(const std::string& text, const char* prefix) {
    std::size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool isDeviceId(const std::string& text) {
    if (text.size() != kDeviceIdLength) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string randomDeviceId() {
    std::random_device source;
    std::string id;
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int word = 0; word < 4; ++word) {
        std::uint32_t bits = source();
        // Highest nibble first: 0x1234abcd becomes "1234abcd". Four words of eight digits make the
        // 32 that isDeviceId demands.
        for (int nibble = 7; nibble >= 0; --nibble) id += kDigits[(bits >> (nibble * 4)) & 0xf];
    }
    return id;
}

// A file that is missing or cannot be read gives an empty string, which isDeviceId rejects.
std::string readDeviceIdFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string text;
    if (in) std::getline(in, text);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

// One write may take only part of the text, so the loop goes on from where the last one stopped
// and retries an interrupted call.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes next to the target and renames over it, so a reader never sees half a file.
bool writeFileAtomically(const std::filesystem::path& file, const std::string& text,
                         std::string& failure) {
    std::error_code ec;
    // The error is not checked here: if the folder is missing, the open below fails and reports
    // it.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path temp = file;
    // In the target's own folder, because a rename cannot cross file systems; the process id keeps
    // two processes off the same temporary file.
    temp += ".tmp-" + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        failure = std::strerror(errno);
        return false;
    }
    // Synced before the rename, or a crash could leave the final name on contents that never
    // reached the disk.
    bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    // Read before close, which may overwrite errno.
    if (!written) failure = std::strerror(errno);
    ::close(fd);
    if (written && ::rename(temp.c_str(), file.c_str()) != 0) {
        failure = std::strerror(errno);
        written = false;
    }
    if (!written) std::filesystem::remove(temp, ec);
    return written;
}

// Control characters in a refused address would garble the log line; show them as \xNN.
std::string printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            // Room for the backslash, the x, two digits and the closing NUL.
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

bool isWebAddress(const std::string& url) {
    std::size_t schemeEnd = 0;
    if (startsWithNoCase(url, "https://"))
        schemeEnd = 8;
    else if (startsWithNoCase(url, "http://"))
        schemeEnd = 7;
    else
        return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    // A host must follow the scheme.
    std::size_t hostEnd = url.find_first_of("/?#", schemeEnd);
    if (hostEnd == std::string::npos) hostEnd = url.size();
    return hostEnd > schemeEnd;
}

bool RecordingPlatform::openUrl(const std::string& url) {
    if (!isWebAddress(url)) return false;
    openedUrls.push_back(url);
    return true;
}

std::string loadOrCreateDeviceId(const std::filesystem::path& dataDir, Log& log) {
    const std::filesystem::path file = dataDir / "device-id";
    std::string stored = readDeviceIdFile(file);
    if (isDeviceId(stored)) return stored;

    std::string id = randomDeviceId();
    std::string failure;
    if (!writeFileAtomically(file, id + "\n", failure))
        log.warning("Could not store the device id in " + file.string() + " (" + failure +
                    "); using a new id for this run only");
    return id;
}

DesktopPlatform::DesktopPlatform(std::filesystem::path dataDir, Log& log)
    : log_(log), id_(loadOrCreateDeviceId(dataDir, log)) {}

bool DesktopPlatform::openUrl(const std::string& url) {
    if (!isWebAddress(url)) {
        log_.error("Refused to open \"" + printable(url) + "\": not a web address");
        return false;
    }
    // Started directly with its argument vector: no shell ever parses the address.
    std::array<char*, 3> argv{const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()),
                              nullptr};
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself, so rc is what strerror gets, not errno.
    if (rc != 0) {
        log_.error("Could not start xdg-open for " + url + ": " + std::strerror(rc));
        return false;
    }
    // Reap the helper when it ends without making the caller wait for it.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    // Means that the helper was started, not that it managed to open the address.
    return true;
}

}  // namespace engine
