#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/DataFolderLock.h"
#include "tests/support/TempDir.h"

namespace enginetest {
namespace {

using engine::DataFolderLock;

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string idLine(pid_t pid) {
    return std::to_string(pid) + "\n";
}

TEST(DataFolderLock, SecondLockOnOneFolderFailsNamingTheHolder) {
    testsupport::TempDir dir;
    auto folder = dir.path() / "not" / "there" / "yet";
    auto lockFile = folder / DataFolderLock::kFileName;
    {
        DataFolderLock first(folder);
        ASSERT_TRUE(first.held()) << first.problem();
        EXPECT_TRUE(first.problem().empty());
        EXPECT_EQ(readFile(lockFile), idLine(getpid()));

        // A lock of its own open file, even in the same process, is a second user.
        DataFolderLock second(folder);
        EXPECT_FALSE(second.held());
        EXPECT_TRUE(second.inUse());
        EXPECT_EQ(second.holder(), getpid());
        EXPECT_EQ(second.problem(), "the data folder '" + folder.string() +
                                        "' is in use by process " + std::to_string(getpid()));
        EXPECT_EQ(readFile(lockFile), idLine(getpid()));
    }
    DataFolderLock afterRelease(folder);
    EXPECT_TRUE(afterRelease.held()) << afterRelease.problem();
}

TEST(DataFolderLock, KilledHolderLeavesNoLockBehind) {
    testsupport::TempDir dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(10);  // never outlive a parent that failed to kill us
        close(ready[0]);
        DataFolderLock lock(dir.path());
        char held = lock.held() ? 'y' : 'n';
        if (write(ready[1], &held, 1) != 1) _exit(4);
        for (;;) pause();
    }
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    ASSERT_EQ(held, 'y');

    {
        DataFolderLock blocked(dir.path());
        EXPECT_FALSE(blocked.held());
        EXPECT_EQ(blocked.holder(), child);
        EXPECT_NE(blocked.problem().find(std::to_string(child)), std::string::npos);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    // The file still names the dead holder; only the lock counts.
    EXPECT_EQ(readFile(dir.path() / DataFolderLock::kFileName), idLine(child));
    DataFolderLock next(dir.path());
    EXPECT_TRUE(next.held()) << next.problem();
    EXPECT_EQ(readFile(dir.path() / DataFolderLock::kFileName), idLine(getpid()));
}

}  // namespace
}  // namespace enginetest
