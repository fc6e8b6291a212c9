#pragma once
// A fresh folder under the system's temporary directory, removed with everything in it.

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

class TempDir {
public:
    // Throws when no folder can be made: an empty path would have the test work in the current
    // folder, shared with every other test that failed the same way.
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vantor-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::system_error(errno, std::generic_category(), "no temporary folder");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace testsupport
