// The vantor-backend program holds many connections at once even when it was started with a
// low limit on open descriptors (as a shell or service manager often sets one).

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "BackendProgram.h"
#include "BackendTestSupport.h"
#include "engine/DescriptorLimit.h"
#include "tests/support/Patience.h"

namespace {

// Reads what has come on `fd` into `answer`; true once a whole header has arrived or the
// server closed the connection.
bool readSome(int fd, std::string& answer) {
    char buffer[1024];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0) return true;
    if (n > 0) answer.append(buffer, static_cast<std::size_t>(n));
    return answer.find("\r\n\r\n") != std::string::npos;
}

TEST(ProgramConnectionsTest, ConnectionsHeldAtOnceGoFarBeyondTheDescriptorLimitItStartedWith) {
    constexpr int kConnections = 300;
    constexpr rlim_t kStartingLimit = 64;
    // This process holds its ends of the connections too.
    if (engine::raiseDescriptorLimit() < 2 * kConnections)
        GTEST_SKIP() << "the system allows too few open descriptors for this test";
    testsupport::TempDir dir;
    auto [pid, port] = backendtest::startProgram(
        {"--db", "sqlite:" + (dir.path() / "board.db").string(), "--no-rate-limits"},
        kStartingLimit);
    ASSERT_GT(pid, 0);
    ASSERT_GT(port, 0) << "the program did not start";

    // Every connection is open and has asked before any answer is read, and none is closed.
    std::vector<int> fds;
    const std::string health = "GET /v1/health HTTP/1.1\r\nHost: x\r\n\r\n";
    for (int i = 0; i < kConnections; ++i) {
        const int fd = backendtest::connectRaw(port);
        ASSERT_GE(fd, 0);
        fds.push_back(fd);
        ASSERT_EQ(::send(fd, health.data(), health.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(health.size()));
    }
    std::vector<std::string> answers(fds.size());
    std::vector<bool> done(fds.size(), false);
    std::size_t finished = 0;
    const auto deadline = std::chrono::steady_clock::now() + testsupport::kPatience;
    while (finished < fds.size() && std::chrono::steady_clock::now() < deadline) {
        std::vector<pollfd> waiting;
        std::vector<std::size_t> which;
        for (std::size_t i = 0; i < fds.size(); ++i)
            if (!done[i]) {
                waiting.push_back({fds[i], POLLIN, 0});
                which.push_back(i);
            }
        if (::poll(waiting.data(), waiting.size(), 100) <= 0) continue;
        for (std::size_t k = 0; k < waiting.size(); ++k) {
            const std::size_t i = which[k];
            if (waiting[k].revents != 0 && readSome(fds[i], answers[i])) {
                done[i] = true;
                ++finished;
            }
        }
    }
    EXPECT_EQ(finished, fds.size()) << "connections left unanswered";
    for (const std::string& answer : answers)
        EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 100);
    for (int fd : fds) ::close(fd);
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

}  // namespace
