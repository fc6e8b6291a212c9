/*
 * Checks the services that tie the engine to its host: a device id kept in a file, the test for
 * web addresses, opening an address through xdg-open, and the wall clock. The tests use real files
 * in a temporary folder and a real child process, with a shell script in place of the opener. A
 * log capture beside the log shows which warnings and errors were written, or that there were
 * none. Tests that change PATH share a fixture that puts it back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/WallClock.h"
#include "engine/World.h"
#include "tests/support/Patience.h"
#include "tests/support/TempDir.h"

namespace enginetest {
namespace {

using engine::LogCapture;
using engine::LogLevel;

bool isHexId(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A file that cannot be opened reads as an empty string, so a comparison with expected text fails
// instead of crashing.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DeviceIdTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    // Declared before the capture, which refers to it: members are built in this order and
    // destroyed in reverse.
    engine::Log log;
    LogCapture capture{log};
};

TEST_F(DeviceIdTest, IsMadeOnceAndStableAcrossCallsAndPlatforms) {
    auto data = dir.path() / "data";  // missing: made on the first call
    std::string id = engine::loadOrCreateDeviceId(data, log);
    EXPECT_TRUE(isHexId(id)) << id;
    // The file holds the id and a line end, while the returned id has no line end. Reading it back
    // therefore has to drop that last character.
    EXPECT_EQ(readFile(data / "device-id"), id + "\n");
    EXPECT_EQ(engine::loadOrCreateDeviceId(data, log), id);
    EXPECT_EQ(engine::DesktopPlatform(data, log).deviceId(), id);
    EXPECT_TRUE(capture.lines().empty());
    // Nothing is left behind from the atomic write.
    int files = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(data)) ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(DeviceIdTest, DifferentFoldersGetDifferentIds) {
    std::string a = engine::loadOrCreateDeviceId(dir.path() / "a", log);
    std::string b = engine::loadOrCreateDeviceId(dir.path() / "b", log);
    EXPECT_NE(a, b);
}

TEST_F(DeviceIdTest, AnInvalidFileIsReplacedByAFreshId) {
    std::filesystem::create_directories(dir.path());
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // id is loaded.
    std::ofstream(dir.path() / "device-id") << "not an id";
    std::string id = engine::loadOrCreateDeviceId(dir.path(), log);
    EXPECT_TRUE(isHexId(id));
    // Getting the same id again proves that the fresh one was written over the invalid text and
    // not just returned.
    EXPECT_EQ(engine::loadOrCreateDeviceId(dir.path(), log), id);
}

TEST_F(DeviceIdTest, UnwritableFolderGivesAnInMemoryIdAndAWarning) {
    // A regular file in the folder's place makes creating anything below it fail whatever the
    // user's rights, where permission bits would not stop root.
    std::ofstream(dir.path() / "blocked") << "a file where the folder should be";
    std::string id = engine::loadOrCreateDeviceId(dir.path() / "blocked", log);
    EXPECT_TRUE(isHexId(id));
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].level, LogLevel::Warning);
    EXPECT_TRUE(capture.mentions(
        LogLevel::Warning,
        "Could not store the device id in " + (dir.path() / "blocked" / "device-id").string()));
}

struct AddressCase {
    const char* url;
    bool web;
};

class WebAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(WebAddressTest, Classifies) {
    EXPECT_EQ(engine::isWebAddress(GetParam().url), GetParam().web);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WebAddressTest,
    ::testing::Values(AddressCase{"https://example.org/privacy", true},
                      AddressCase{"http://example.org", true},
                      AddressCase{"HTTPS://Example.org/a?b=c#d", true},
                      AddressCase{"https://127.0.0.1:8080/x", true}, AddressCase{"https://", false},
                      AddressCase{"https:///path", false}, AddressCase{"http:/example.org", false},
                      AddressCase{"example.org", false}, AddressCase{"file:///etc/passwd", false},
                      AddressCase{"javascript:alert(1)", false}, AddressCase{"", false},
                      AddressCase{"ftp://example.org", false},
                      AddressCase{"-https://example.org", false},
                      AddressCase{"https://example.org/a b", false},
                      AddressCase{"https://example.org/\nrm -rf", false},
                      AddressCase{"https://example.org/\t", false},
                      AddressCase{"https://example.org/\x7f", false}));

TEST(RecordingPlatformTest, RecordsWebAddressesAndRefusesOthers) {
    engine::RecordingPlatform platform;
    EXPECT_EQ(platform.deviceId(), "headless-device");
    EXPECT_TRUE(platform.openUrl("https://example.org/privacy"));
    // A refused address gives false and leaves no entry; the list compared next holds just the
    // first one.
    EXPECT_FALSE(platform.openUrl("file:///etc/passwd"));
    EXPECT_EQ(platform.openedUrls, (std::vector<std::string>{"https://example.org/privacy"}));
    platform.quit();
    EXPECT_TRUE(platform.quitRequested);
}

// Puts a stand-in xdg-open first on PATH for the length of a test.
class DesktopOpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        // Copied into a string because setenv may change or release the memory that getenv points
        // to.
        savedPath_ = path ? path : "";
    }
    // Runs after a failed assertion too, so the changed PATH does not reach later tests.
    void TearDown() override { setenv("PATH", savedPath_.c_str(), 1); }

    void installFakeOpener() {
        auto bin = dir.path() / "bin";
        std::filesystem::create_directories(bin);
        auto script = bin / "xdg-open";
        // The script writes its argument count and first argument to a ".part" file and then
        // renames it. The record therefore appears complete or not at all, and waiting for its
        // existence is enough to read it.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record().string()
                              << ".part' && mv '" << record().string() << ".part' '"
                              << record().string() << "'\n";
        chmod(script.c_str(), 0755);
        // The folder goes in front, so the script is found before an installed xdg-open, and the
        // rest of PATH still provides mv.
        setenv("PATH", (bin.string() + ":" + savedPath_).c_str(), 1);
    }
    std::filesystem::path record() const { return dir.path() / "opened.txt"; }

    // The opener runs on its own: its record comes when it comes.
    std::string waitForRecord() const {
        testsupport::waitUntil([this] { return std::filesystem::exists(record()); });
        return readFile(record());
    }

    testsupport::TempDir dir;
    engine::Log log;
    LogCapture capture{log};
    std::string savedPath_;
};

TEST_F(DesktopOpenTest, PassesTheAddressAsOneArgumentWithoutAShell) {
    installFakeOpener();
    engine::DesktopPlatform platform(dir.path() / "data", log);
    // A shell would act on every one of these marks: $( ), backquotes, the semicolon and the
    // quotes. ${IFS} takes the place of a space, which would have the address refused. The leading
    // 1 in the expected record is the argument count.
    const std::string url = "https://example.org/a?x=$(touch${IFS}pwned)&y=`id`;z='q'";
    ASSERT_TRUE(platform.openUrl(url));
    EXPECT_EQ(waitForRecord(), "1\n" + url + "\n");
    // A relative path, as a command run by a shell would create the file in the working directory.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(DesktopOpenTest, RefusesOtherAddressesWithAnError) {
    installFakeOpener();
    engine::DesktopPlatform platform(dir.path() / "data", log);
    EXPECT_FALSE(platform.openUrl("file:///etc/passwd"));
    EXPECT_TRUE(capture.contains(LogLevel::Error,
                                 "Refused to open \"file:///etc/passwd\": not a web address"));
    EXPECT_FALSE(platform.openUrl("https://x.org/\n"));
    // The line end is written as \x0a in the message, so an address cannot split a log entry into
    // two lines.
    EXPECT_TRUE(capture.contains(LogLevel::Error,
                                 "Refused to open \"https://x.org/\\x0a\": not a web address"));
    // An opener started by mistake would write its record a little later, so looking at once would
    // prove nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(std::filesystem::exists(record()));
}

TEST_F(DesktopOpenTest, MissingOpenerIsReportedAsAFailure) {
    auto empty = dir.path() / "empty-bin";
    std::filesystem::create_directories(empty);
    // With an empty folder as the whole PATH the start itself fails, and openUrl must learn of it
    // before it returns.
    setenv("PATH", empty.c_str(), 1);
    engine::DesktopPlatform platform(dir.path() / "data", log);
    EXPECT_FALSE(platform.openUrl("https://example.org/"));
    EXPECT_TRUE(
        capture.mentions(LogLevel::Error, "Could not start xdg-open for https://example.org/"));
}

}  // namespace
}  // namespace enginetest

namespace {

TEST(WallClock, TheWorldsClockIsTheSystemsUntilATestGivesItsOwn) {
    engine::World world;
    // Rounded to the clock's own tick. A finer system time could otherwise lie just after a
    // reading taken later, and the comparison below would fail.
    auto before = std::chrono::time_point_cast<engine::UtcTicks>(std::chrono::system_clock::now());
    auto read = world.wallClock().now();
    EXPECT_GE(read, before);
    EXPECT_LE(read - before, std::chrono::minutes{1});

    auto manual = std::make_unique<engine::ManualWallClock>(engine::UtcTime{std::chrono::hours{5}});
    // Taken before the move: the world then owns the clock, but the object stays at the same
    // address, so the test can still set it.
    engine::ManualWallClock& clock = *manual;
    world.useWallClock(std::move(manual));
    EXPECT_EQ(world.wallClock().now(), engine::UtcTime{std::chrono::hours{5}});
    // The manual clock may go backwards: 5 hours less 2 gives 3.
    clock.advance(std::chrono::hours{-2});
    EXPECT_EQ(world.wallClock().now(), engine::UtcTime{std::chrono::hours{3}});
}

}  // namespace
