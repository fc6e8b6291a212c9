/*
 * Checks that a DataFolderLock admits one holder per folder, records the holder's process id in a
 * file there, and explains each refusal. Locks are taken twice in one process, or in a forked
 * child that reports through a pipe before the parent tries the same folder. The lock and the
 * record are tested apart: a stale, deleted, read-only or linked record must not change who gets
 * in. Children leave through _exit or a signal, so they never run on into the parent's tests.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "engine/DataFolderLock.h"
#include "tests/support/EndWithParent.h"
#include "tests/support/TempDir.h"

namespace enginetest {
namespace {

using engine::DataFolderLock;

// A file that can't be opened reads as an empty string, so a missing record fails the comparison
// with idLine.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The exact content a record must have: the decimal process id and one newline.
std::string idLine(pid_t pid) {
    return std::to_string(pid) + "\n";
}

TEST(DataFolderLock, SecondLockOnOneFolderFailsNamingTheHolder) {
    testsupport::TempDir dir;
    // None of these three levels exists yet, so taking the lock has to create them.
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
        // The refused attempt must leave the holder's record as it was.
        EXPECT_EQ(readFile(lockFile), idLine(getpid()));
    }
    // Both earlier locks ended with the block above; the destructor is what frees the folder.
    DataFolderLock afterRelease(folder);
    EXPECT_TRUE(afterRelease.held()) << afterRelease.problem();
}

// SIGKILL runs no destructors, so this shows that the lock goes away with its process and needs no
// cleanup code.
TEST(DataFolderLock, KilledHolderLeavesNoLockBehind) {
    testsupport::TempDir dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // Read before the fork, so the child is handed the test process's own id.
    const pid_t parent = getpid();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        testsupport::endWithParent(parent);
        close(ready[0]);
        DataFolderLock lock(dir.path());
        char held = lock.held() ? 'y' : 'n';
        if (write(ready[1], &held, 1) != 1) _exit(4);
        // pause returns after a handled signal, so the loop keeps the child, and with it the lock,
        // alive until the kill.
        for (;;) pause();
    }
    // With the parent's copy of the write end closed, a child that dies early makes the read below
    // return 0 instead of blocking forever.
    close(ready[1]);
    char held = 0;
    // Blocks until the child has tried for the lock; without this wait the parent could get there
    // first.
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
    // kill only sends the signal. Waiting for the child to end makes sure its lock is gone before
    // the next attempt.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    // The file still names the dead holder; only the lock counts.
    EXPECT_EQ(readFile(dir.path() / DataFolderLock::kFileName), idLine(child));
    DataFolderLock next(dir.path());
    EXPECT_TRUE(next.held()) << next.problem();
    EXPECT_EQ(readFile(dir.path() / DataFolderLock::kFileName), idLine(getpid()));
}

// Whatever stands under the record's name is replaced, never written through: nothing outside
// the folder is touched.
TEST(DataFolderLock, RecordNeverWritesThroughALink) {
    testsupport::TempDir dir;
    const auto outside = dir.path() / "outside";
    // Four rounds: each of the two names is planted once as a link to an existing file and once as
    // a link to nothing.
    for (const char* planted : {DataFolderLock::kFileName, "lock.new"})
        for (bool targetExists : {true, false}) {
            SCOPED_TRACE(std::string(planted) + (targetExists ? " to a file" : " dangling"));
            // Clears what the last round left. remove_all deletes a link itself and does not
            // follow it.
            std::filesystem::remove_all(outside);
            const auto folder = dir.path() / "data";
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
            if (targetExists) std::ofstream(outside) << "precious\n";
            std::filesystem::create_symlink(outside, folder / planted);

            DataFolderLock lock(folder);
            ASSERT_TRUE(lock.held()) << lock.problem();
            // For a dangling link, a write through it would create the target, so the target must
            // still be absent.
            EXPECT_EQ(std::filesystem::exists(outside), targetExists);
            if (targetExists) {
                EXPECT_EQ(readFile(outside), "precious\n");
            }
            // symlink_status looks at the entry itself; a plain status would follow a link and
            // accept its target.
            EXPECT_TRUE(std::filesystem::is_regular_file(
                std::filesystem::symlink_status(folder / DataFolderLock::kFileName)));
            EXPECT_EQ(readFile(folder / DataFolderLock::kFileName), idLine(getpid()));
        }
}

// The folder itself is locked: deleting the record lets no second program in.
TEST(DataFolderLock, DeletedRecordLetsNoSecondProgramIn) {
    testsupport::TempDir dir;
    DataFolderLock first(dir.path());
    ASSERT_TRUE(first.held()) << first.problem();
    std::filesystem::remove(dir.path() / DataFolderLock::kFileName);

    DataFolderLock second(dir.path());
    EXPECT_FALSE(second.held());
    EXPECT_TRUE(second.inUse());
}

// Runs `body` in a child process as a user without the rights of root (as root, nothing is
// read-only), and returns its exit status; `ready` is written to once `body` has its answer.
int asUnprivilegedChild(const std::function<int(int ready)>& body, int ready) {
    const pid_t parent = getpid();
    pid_t child = fork();
    if (child == 0) {
        // The group goes first, because a process that has given up root may no longer change its
        // group. Status 90 stays clear of the codes the bodies return.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
        testsupport::endWithParent(parent);
        _exit(body(ready));
    }
    // A failed fork comes back as -1, which the callers rule out before they use the id.
    return child;
}

// A child ended by a signal gives -1, which no normal exit status (0 to 255) can equal.
int waitFor(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A record the holder may not write (a read-only file naming an ended process) is still
// replaced, so the second program names the real holder.
TEST(DataFolderLock, ReadOnlyRecordOfAnEndedHolderIsReplaced) {
    testsupport::TempDir dir;
    const auto folder = dir.path() / "data";
    std::filesystem::create_directories(folder);
    const auto record = folder / DataFolderLock::kFileName;
    std::ofstream(record) << "4194300\n";
    std::filesystem::permissions(record, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
    // The child may run as another user, who needs rights on the outer folder to reach the inner
    // one.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    // As root, the folder is handed to the user the child turns into. Replacing a file takes write
    // permission on its folder, not on the file, so the read-only record can still be swapped.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
        ASSERT_EQ(chown(record.c_str(), 65534, 65534), 0);
    }
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = asUnprivilegedChild(
        [&folder](int fd) {
            DataFolderLock lock(folder);
            char held = lock.held() ? 'y' : 'n';
            if (write(fd, &held, 1) != 1) return 4;
            // The lock is a local of this function, so waiting here keeps it held while the parent
            // checks.
            pause();
            return 0;
        },
        ready[1]);
    ASSERT_GT(child, 0);
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    EXPECT_EQ(held, 'y');

    DataFolderLock second(folder);
    EXPECT_EQ(second.holder(), child);
    EXPECT_EQ(second.problem(), "the data folder '" + folder.string() + "' is in use by process " +
                                    std::to_string(child));
    kill(child, SIGKILL);
    // Collects the killed child so that it does not linger as a zombie.
    waitFor(child);
}

// A folder where nothing can be written is reported as such at once, before any play.
TEST(DataFolderLock, ReadOnlyFolderIsReportedAtOnce) {
    testsupport::TempDir dir;
    const auto folder = dir.path() / "data";
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                    std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                    std::filesystem::perms::others_exec);
    // Run as root, the child becomes another user and is stopped by the missing write bit for
    // others. Otherwise it stays the owner, so the owner's bit has to go as well.
    if (geteuid() != 0)
        std::filesystem::permissions(folder, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
    const std::string expected =
        "the data folder '" + folder.string() + "' is read-only: no progress could be saved there";
    pid_t child = asUnprivilegedChild(
        [&](int) {
            // Each check has its own exit status, so a failure tells which one it was: 1 held, 2
            // not flagged read-only, 3 wrong message.
            DataFolderLock lock(folder);
            if (lock.held()) return 1;
            if (!lock.readOnly()) return 2;
            return lock.problem() == expected ? 0 : 3;
        },
        -1);
    ASSERT_GT(child, 0);
    EXPECT_EQ(waitFor(child), 0);
    // The refused attempt must not leave a file behind either.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
}  // namespace enginetest
