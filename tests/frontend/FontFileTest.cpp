// The font's bytes are the file's, mapped rather than copied into the program's own memory, and
// stay those of the opened file when a package update puts a new file in its place.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FontFile.h"
#include "tests/support/TempDir.h"

namespace {

std::string contents(const sdlfront::FontFile& file) {
    return std::string(reinterpret_cast<const char*>(file.data()), file.size());
}

TEST(FontFile, HoldsTheFilesBytesMappedAndKeepsThemWhenTheFileIsReplaced) {
    testsupport::TempDir dir;
    const std::filesystem::path path = dir.path() / "face.ttf", next = dir.path() / "next.ttf";
    std::string bytes;
    for (int i = 0; i < 70000; ++i) bytes += char(i * 7 % 251);
    std::ofstream(path, std::ios::binary) << bytes;

    sdlfront::FontFile file;
    ASSERT_TRUE(file.open(path.string()));
    EXPECT_TRUE(file.mapped());
    EXPECT_EQ(contents(file), bytes);

    std::ofstream(next, std::ios::binary) << std::string(100, 'n');
    std::filesystem::rename(next, path);
    EXPECT_EQ(contents(file), bytes);
}

TEST(FontFile, AFileThatCannotBeReadIsRefused) {
    testsupport::TempDir dir;
    const std::filesystem::path empty = dir.path() / "empty.ttf";
    std::ofstream(empty).flush();
    for (const std::filesystem::path& path : {dir.path() / "missing.ttf", dir.path(), empty}) {
        SCOPED_TRACE(path.string());
        sdlfront::FontFile file;
        EXPECT_FALSE(file.open(path.string()));
        EXPECT_EQ(file.data(), nullptr);
        EXPECT_EQ(file.size(), 0u);
    }
}

}  // namespace
