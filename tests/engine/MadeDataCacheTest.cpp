/*
 * Checks a cache that keeps generated bytes in one file per name, so that a later run of the same
 * build can read them and skip the making. The get path takes a size and a maker and falls back to
 * the maker when the file does not fit; keep and find serve bytes whose size is not known
 * beforehand. A counting maker shows whether the file was used, and the tests spoil files on disk
 * between a write and a read.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine/MadeDataCache.h"
#include "tests/support/TempDir.h"

namespace enginetest {
namespace {

using engine::MadeDataCache;
using Bytes = MadeDataCache::Bytes;

// Twelve bytes long; the spoiling lambdas step back 12 from the end of the file to hit one of
// them.
const Bytes kPicture = {1, 2, 3, 4, 5, 6, 7, 8, 250, 251, 252, 253};

// A maker that counts how often it was asked.
struct Maker {
    Bytes bytes = kPicture;
    int calls = 0;
    // The returned function points back at this Maker, which must outlive it. It reads bytes when
    // called, so a change made after fn() still shows in the result.
    std::function<Bytes()> fn() {
        return [this] {
            ++calls;
            return bytes;
        };
    }
};

std::string fileText(const std::filesystem::path& file) {
    // Binary mode keeps line-ending translation from altering the bytes, which would spoil a file
    // by accident.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const std::filesystem::path& file, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next read.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

TEST(MadeDataCache, WhatWasMadeOnceIsReadBackByTheNextRunOfTheSameBuild) {
    testsupport::TempDir dir;
    Maker maker;
    {
        // This cache goes out of scope before the next one opens, so what the second finds must
        // have come from the file.
        MadeDataCache first(dir.path() / "cache", "b1");
        EXPECT_EQ(first.get("logo-4x3", kPicture.size(), maker.fn()), kPicture);
    }
    MadeDataCache next(dir.path() / "cache", "b1");
    EXPECT_EQ(next.get("logo-4x3", kPicture.size(), maker.fn()), kPicture);
    EXPECT_EQ(next.get("logo-4x3", kPicture.size(), maker.fn()), kPicture);
    // One call across three gets: the first made the bytes and the other two read them.
    EXPECT_EQ(maker.calls, 1);
}

TEST(MadeDataCache, AFileThatIsNotAWholeOneOfThisBuildIsMadeAgainAndReplaced) {
    // The defaults match how the file was written. A case either damages the file through spoil,
    // or leaves it alone and asks with another build or size.
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> spoil;
        const char* build = "b1";
        std::size_t size = kPicture.size();
    };
    const Case cases[] = {
        {"cut short", [](auto& f) { writeText(f, fileText(f).substr(0, 20)); }},
        {"one byte changed",
         [](auto& f) {
             std::string text = fileText(f);
             // Flipping one bit is sure to change the byte while the length stays the same, so a
             // check of size alone would not notice.
             text[text.size() - 12] ^= 0x40;  // a byte of the picture
             writeText(f, text);
         }},
        {"a byte too many", [](auto& f) { writeText(f, fileText(f) + "x"); }},
        {"empty", [](auto& f) { writeText(f, ""); }},
        {"something else altogether", [](auto& f) { writeText(f, std::string(48, 'z')); }},
        {"written by another build", [](auto&) {}, "b2"},
        {"of another size", [](auto&) {}, "b1", kPicture.size() - 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        Maker maker;
        MadeDataCache(dir.path(), "b1").get("pic", kPicture.size(), maker.fn());
        const std::filesystem::path file = MadeDataCache(dir.path(), "b1").fileOf("pic");
        c.spoil(file);

        MadeDataCache cache(dir.path(), c.build);
        // For the other-size case the maker must now give 8 bytes, as asked for; in the other
        // cases this changes nothing.
        maker.bytes.resize(c.size);
        EXPECT_EQ(cache.get("pic", c.size, maker.fn()), maker.bytes);
        // One call wrote the file under "b1" and a second followed because the spoiled file was
        // refused. The next get must not raise the count.
        EXPECT_EQ(maker.calls, 2);
        // Written again whole: the next run reads it.
        EXPECT_EQ(cache.get("pic", c.size, maker.fn()), maker.bytes);
        EXPECT_EQ(maker.calls, 2);
        // No partly written file may stay behind next to the finished one.
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));
    }
}

// Bytes of a size known only once made (a driver's program binary) are found whatever their
// size, and only when the file is a whole one of this build.
TEST(MadeDataCache, BytesKeptWithoutASizeAreFoundOnlyWhole) {
    // The field found is false unless a case says otherwise, so just the untouched file read by
    // its own build is expected back.
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> spoil;
        const char* build = "b1";
        bool found = false;
    };
    const Case cases[] = {
        {"as written", [](auto&) {}, "b1", true},
        {"cut short", [](auto& f) { writeText(f, fileText(f).substr(0, fileText(f).size() - 3)); }},
        {"a byte too many", [](auto& f) { writeText(f, fileText(f) + "x"); }},
        {"one byte changed",
         [](auto& f) {
             std::string text = fileText(f);
             text[text.size() - 12] ^= 0x40;
             writeText(f, text);
         }},
        {"no more than a header", [](auto& f) { writeText(f, fileText(f).substr(0, 40)); }},
        {"written by another build", [](auto&) {}, "b2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        MadeDataCache(dir.path(), "b1").keep("program-1", kPicture);
        c.spoil(MadeDataCache(dir.path(), "b1").fileOf("program-1"));
        // Empty bytes are the answer for a miss; find has no maker to fall back on.
        EXPECT_EQ(MadeDataCache(dir.path(), c.build).find("program-1"),
                  c.found ? kPicture : Bytes{});
    }
    testsupport::TempDir dir;
    MadeDataCache cache(dir.path(), "b1");
    EXPECT_TRUE(cache.find("never-kept").empty());
    // If the name were joined to the folder as it stands, the file would land in the parent
    // folder, where the next line looks for it.
    cache.keep("../out", kPicture);
    EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "out.made"));
}

TEST(MadeDataCache, KeepsNothingWithoutABuildIdOrASafeNameOrAPlaceToWrite) {
    testsupport::TempDir dir;
    const std::filesystem::path plainFile = dir.path() / "plain";
    writeText(plainFile, "x");
    struct Case {
        const char* what;
        std::filesystem::path folder;
        std::string build, name;
    };
    const Case cases[] = {
        {"no build id", dir.path() / "a", "", "pic"},
        {"a name that climbs out", dir.path() / "b", "b1", "../pic"},
        {"a name with a slash", dir.path() / "c", "b1", "x/pic"},
        {"an empty name", dir.path() / "d", "b1", ""},
        {"a folder that is a file", plainFile, "b1", "pic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Maker maker;
        MadeDataCache cache(c.folder, c.build);
        EXPECT_EQ(cache.get(c.name, kPicture.size(), maker.fn()), kPicture);
        EXPECT_EQ(cache.get(c.name, kPicture.size(), maker.fn()), kPicture);
        // Two gets and two calls: the caller still receives the bytes each time, but nothing was
        // stored between them.
        EXPECT_EQ(maker.calls, 2);
    }
    // This is where "../pic" would end up from folder "b", one level above it.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "pic.made"));
    EXPECT_EQ(fileText(plainFile), "x");
}

TEST(MadeDataCache, WhatComesOutAtAnotherSizeThanAskedIsGivenButNotKept) {
    testsupport::TempDir dir;
    Maker maker;
    MadeDataCache cache(dir.path(), "b1");
    // Asks for 13 bytes while the maker gives 12. The caller gets the 12, but a file of the wrong
    // size must not be left for later runs.
    EXPECT_EQ(cache.get("pic", kPicture.size() + 1, maker.fn()), kPicture);
    EXPECT_FALSE(std::filesystem::exists(cache.fileOf("pic")));
}

TEST(MadeDataCache, TheProgramHasABuildIdInHex) {
    const std::string id = engine::programBuildId();
    EXPECT_GE(id.size(), 16u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    // Asking again must give the same id, since files written under one id are refused under
    // another.
    EXPECT_EQ(engine::programBuildId(), id);
}

}  // namespace
}  // namespace enginetest
