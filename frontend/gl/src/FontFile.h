#pragma once
// A font file's bytes, read-only. Mapped from the file where the system can (the pages are the
// file's own, shared with every program that reads it, and only those the glyphs touch are
// read), else read whole into memory. Font files are replaced, not rewritten, when a package
// updates them, so the mapped bytes stay those of the file that was opened.

#include <cstddef>
#include <string>
#include <vector>

namespace sdlfront {

class FontFile {
public:
    FontFile() = default;
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;
    ~FontFile();

    // False when the file cannot be read or is empty.
    bool open(const std::string& path);
    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool mapped() const { return mapped_; }

private:
    void close();
    bool read(const std::string& path);
    std::vector<unsigned char> bytes_;
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
};

}  // namespace sdlfront
