/*
 * Checks that a log hands its lines to the sinks attached at the moment of writing. LogCapture
 * listens from its construction to the end of its scope and keeps the lines, which the tests then
 * query by level, whole text or fragment. Sinks added and removed by id cover changes made in the
 * middle of a delivery, and a run with two writers covers lines logged at the same time.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"

namespace enginetest {
namespace {

using engine::Log;
using engine::LogCapture;
using engine::LogLevel;
using engine::LogLine;

TEST(LogTest, LevelNames) {
    EXPECT_STREQ(engine::toString(LogLevel::Info), "info");
    EXPECT_STREQ(engine::toString(LogLevel::Warning), "warning");
    EXPECT_STREQ(engine::toString(LogLevel::Error), "error");
}

TEST(LogTest, CaptureRecordsExactLinesWhileItLives) {
    Log log;
    log.info("before");
    {
        LogCapture capture(log);
        log.info("Login successful");
        // The same text at a second level lets the checks below tell a lookup with a level from
        // one without, which counts both lines.
        log.warning("Login successful");
        log.error("Preference file /x was unreadable");
        EXPECT_EQ(capture.lines().front(), (LogLine{LogLevel::Info, "Login successful"}));
        EXPECT_TRUE(capture.contains(LogLevel::Warning, "Login successful"));
        EXPECT_FALSE(capture.contains(LogLevel::Error, "Login successful"));
        EXPECT_TRUE(capture.contains("Login successful"));
        EXPECT_FALSE(capture.contains("Login"));  // whole lines only
        EXPECT_TRUE(capture.mentions(LogLevel::Error, "/x was"));
        EXPECT_FALSE(capture.mentions(LogLevel::Info, "/x was"));
        EXPECT_EQ(capture.count("Login successful"), 2);
        EXPECT_FALSE(capture.contains("before"));
        capture.clear();
        EXPECT_TRUE(capture.lines().empty());
    }
    log.info("after the capture ended");  // no sink left: must not touch the dead capture
}

TEST(LogTest, SinksMayComeAndGoWhileALineIsWritten) {
    Log log;
    std::vector<std::string> seen;
    // Declared before the sink because the callback reads the id through a reference, after
    // addSink has returned it.
    int self = 0;
    self = log.addSink([&](const LogLine& line) {
        seen.push_back("once:" + line.text);
        // Removing itself during delivery must not make the next sink miss the line: "always:a" is
        // still expected.
        log.removeSink(self);
    });
    int other = log.addSink([&](const LogLine& line) { seen.push_back("always:" + line.text); });
    log.info("a");
    log.info("b");
    log.removeSink(other);
    log.info("c");
    EXPECT_EQ(seen, (std::vector<std::string>{"once:a", "always:a", "always:b"}));
}

// Start-up work writes from a helper thread while the main thread opens the window.
TEST(LogTest, LinesFromTwoThreadsAllArriveWholeAndInOrder) {
    Log log;
    LogCapture capture(log);
    constexpr int kLines = 20000;
    auto writer = [&log](const std::string& who) {
        for (int i = 0; i < kLines; ++i) log.info(who + std::to_string(i));
    };
    std::thread helper(writer, "helper ");
    writer("main ");
    helper.join();
    ASSERT_EQ(capture.lines().size(), size_t(2 * kLines));
    int next[2] = {0, 0};
    for (const LogLine& line : capture.lines()) {
        // rfind with position 0 can match just at the start, so this is a prefix test.
        const bool fromHelper = line.text.rfind("helper ", 0) == 0;
        const std::string prefix = fromHelper ? "helper " : "main ";
        // The bool picks the counter, 0 for main and 1 for helper. The threads may interleave, but
        // each one's numbers must rise without a gap.
        ASSERT_EQ(line.text, prefix + std::to_string(next[fromHelper]++));
    }
}

}  // namespace
}  // namespace enginetest
