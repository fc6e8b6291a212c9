#include "FontFile.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sdlfront {

FontFile::~FontFile() {
    close();
}

void FontFile::close() {
#ifndef __EMSCRIPTEN__
    if (mapped_) munmap(const_cast<unsigned char*>(data_), size_);
#endif
    bytes_ = {};
    data_ = nullptr;
    size_ = 0;
    mapped_ = false;
}

bool FontFile::open(const std::string& path) {
    close();
#ifndef __EMSCRIPTEN__
    // (The browser's file system is memory already: a mapping there would be one more copy.)
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    void* at = MAP_FAILED;
    if (fstat(fd, &info) == 0 && info.st_size > 0)
        at = mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (at != MAP_FAILED) {
        data_ = static_cast<const unsigned char*>(at);
        size_ = size_t(info.st_size);
        mapped_ = true;
        return true;
    }
#endif
    return read(path);
}

// In one go, at its size: a byte at a time the start waits for it, and the vector grows to
// twice what it holds.
bool FontFile::read(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size == 0) return false;
    bytes_.resize(size);
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes_.data()), std::streamsize(size))) {
        bytes_ = {};
        return false;
    }
    data_ = bytes_.data();
    size_ = bytes_.size();
    return true;
}

}  // namespace sdlfront
