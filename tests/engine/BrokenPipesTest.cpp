// A write to a connection whose peer has hung up raises SIGPIPE; ignored, as every program does
// first thing, the write only fails with EPIPE and the process carries on.

#include "engine/BrokenPipes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Runs a child that, with SIGPIPE at its default action (or ignored as the programs do),
// writes to a socket whose peer has closed. Returns the child's wait status.
int writeToAHungUpPeer(bool ignoring) {
    pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGPIPE, SIG_DFL);  // what a program starts with
        if (ignoring) engine::ignoreBrokenPipes();
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) ::_exit(3);
        ::close(ends[1]);
        const char request[] = "POST /v1/login HTTP/1.1\r\n";
        ssize_t written = ::write(ends[0], request, sizeof request);
        ::_exit(written < 0 && errno == EPIPE ? 0 : 4);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

TEST(BrokenPipes, AWriteToAPeerThatHungUpFailsInsteadOfEndingTheProcess) {
    const int unguarded = writeToAHungUpPeer(false);
    ASSERT_TRUE(WIFSIGNALED(unguarded)) << "the fault this guards against";
    EXPECT_EQ(WTERMSIG(unguarded), SIGPIPE);

    const int guarded = writeToAHungUpPeer(true);
    ASSERT_TRUE(WIFEXITED(guarded));
    EXPECT_EQ(WEXITSTATUS(guarded), 0) << "the write failed with EPIPE";
}

}  // namespace
