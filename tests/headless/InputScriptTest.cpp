/*
 * Checks how script text becomes commands or an error, and where the named screen quarters lie in
 * pixels. Two tables of one-line scripts go through InputScript::parse: a good line must give
 * exactly one command, a bad one an error and no commands. An error holds a line number and the
 * text of what was expected there. The tests compare that text in full, so rewording a message in
 * the parser means changing it here too.
 */
#include <gtest/gtest.h>

#include <string>

#include "headless/InputScript.h"

namespace headless {
namespace {

using Kind = ScriptCommand::Kind;

// One valid line and the command it must give. Fields that a command form does not use stay empty
// or zero and are compared too, except the pixel when a quarter is named.
struct GoodLine {
    const char* text;
    Kind kind;
    std::optional<Quarter> quarter;
    engine::Vec2 pixel;
    std::string key;
    double seconds;
};

TEST(InputScript, ReadsEveryCommandForm) {
    const GoodLine cases[] = {
        {"wait 1.5", Kind::Wait, {}, {}, "", 1.5},
        {"wait 0", Kind::Wait, {}, {}, "", 0},
        {"touch tl 2", Kind::Touch, Quarter::TopLeft, {}, "", 2},
        {"touch br 0.25", Kind::Touch, Quarter::BottomRight, {}, "", 0.25},
        {"touch 10 20.5 1", Kind::Touch, {}, {10, 20.5f}, "", 1},
        {"tap tr", Kind::Tap, Quarter::TopRight, {}, "", 0},
        {"tap 0 0", Kind::Tap, {}, {0, 0}, "", 0},
        {"key up 0.5", Kind::Key, {}, {}, "up", 0.5},
        {"key f3 1", Kind::Key, {}, {}, "f3", 1},
        {"press space", Kind::Press, {}, {}, "space", 0},
        {"  \ttap   bl  # a comment", Kind::Tap, Quarter::BottomLeft, {}, "", 0},
        {"press escape\r", Kind::Press, {}, {}, "escape", 0},
    };
    for (const GoodLine& c : cases) {
        SCOPED_TRACE(c.text);
        InputScript script = InputScript::parse(c.text);
        // A failed ASSERT leaves the whole test, not just this round, so it hides the cases after
        // it; the trace above names the one that failed.
        ASSERT_TRUE(script.ok()) << script.error()->expected;
        ASSERT_EQ(script.commands().size(), 1u);
        const ScriptCommand& command = script.commands()[0];
        EXPECT_EQ(command.kind, c.kind);
        EXPECT_EQ(command.quarter, c.quarter);
        // A named quarter has no fixed pixel yet: that depends on the screen size when the command
        // starts to play.
        if (!c.quarter) {
            EXPECT_EQ(command.pixel, c.pixel);
        }
        EXPECT_EQ(command.key, c.key);
        EXPECT_DOUBLE_EQ(command.seconds, c.seconds);
        EXPECT_EQ(command.line, 1);
    }
}

// One line that must be refused. Words are taken from left to right: "touch 10 1" reads 10 and 1
// as X and Y and so lacks a duration, while "touch 10" already lacks its Y.
struct BadLine {
    const char* text;
    const char* expected;
};

TEST(InputScript, ReportsWhatABadLineShouldHaveHeld) {
    const BadLine cases[] = {
        {"jump tl", "a command: wait, touch, tap, key or press"},
        {"Wait 1", "a command: wait, touch, tap, key or press"},
        {"wait", "a duration in seconds (0 or more)"},
        {"wait soon", "a duration in seconds (0 or more)"},
        {"wait -1", "a duration in seconds (0 or more)"},
        {"wait 1s", "a duration in seconds (0 or more)"},
        {"wait inf", "a duration in seconds (0 or more)"},
        {"wait nan", "a duration in seconds (0 or more)"},
        {"wait 1 2", "the end of the line"},
        {"touch", "a screen quarter (tl, tr, bl, br) or a pixel X Y"},
        {"touch middle 1", "a screen quarter (tl, tr, bl, br) or a pixel X Y"},
        {"touch tl", "a duration in seconds (0 or more)"},
        {"touch 10 1", "a duration in seconds (0 or more)"},
        {"touch 10", "a pixel Y after X"},
        {"touch -5 10 1", "pixel coordinates of 0 or more"},
        {"touch tl 1 extra", "the end of the line"},
        {"tap", "a screen quarter (tl, tr, bl, br) or a pixel X Y"},
        {"tap tl 1", "the end of the line"},
        {"tap 3 4 5", "the end of the line"},
        {"key", "a key name"},
        {"key up", "a duration in seconds (0 or more)"},
        {"key up -0.5", "a duration in seconds (0 or more)"},
        {"press", "a key name"},
        {"press a b", "the end of the line"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.text);
        InputScript script = InputScript::parse(c.text);
        ASSERT_FALSE(script.ok());
        EXPECT_EQ(*script.error(), (ScriptError{1, c.expected}));
        EXPECT_TRUE(script.commands().empty());
    }
}

TEST(InputScript, CountsCommentAndBlankLinesWhenReportingTheFirstBadLine) {
    const std::string text =
        "# warm up\n"
        "\n"
        "wait 1\n"
        "   # indented comment\n"
        "tap tl\r\n"
        "touch tl forever\n"
        "jump\n";
    InputScript script = InputScript::parse(text);
    ASSERT_FALSE(script.ok());
    EXPECT_EQ(*script.error(), (ScriptError{6, "a duration in seconds (0 or more)"}));
}

TEST(InputScript, KeepsOrderLinesAndTotalTime) {
    InputScript script = InputScript::parse("wait 1\n\ntouch tl 0.5\n# x\ntap br\nkey left 2\n");
    ASSERT_TRUE(script.ok());
    ASSERT_EQ(script.commands().size(), 4u);
    EXPECT_EQ(script.commands()[0].line, 1);
    EXPECT_EQ(script.commands()[1].line, 3);
    EXPECT_EQ(script.commands()[2].line, 5);
    EXPECT_EQ(script.commands()[3].line, 6);
    // 1 + 0.5 + 0 + 2: a tap adds no time here, although it takes up a frame when played.
    EXPECT_DOUBLE_EQ(script.totalSeconds(), 3.5);
    EXPECT_TRUE(InputScript::parse("").ok());
    EXPECT_TRUE(InputScript::parse("# nothing\n\n").commands().empty());
}

TEST(InputScript, AMissingFileIsAClearError) {
    InputScript script = InputScript::load("/nonexistent/dir/script.txt");
    ASSERT_FALSE(script.ok());
    EXPECT_EQ(script.error()->line, 0);
    EXPECT_EQ(script.error()->expected, "a readable script file at /nonexistent/dir/script.txt");
}

TEST(InputScript, QuarterPixelsAreTheCentresOfTheQuarters) {
    struct Case {
        Quarter quarter;
        engine::Vec2 pixel;
    };
    const Case cases[] = {{Quarter::TopLeft, {135, 720}},
                          {Quarter::TopRight, {405, 720}},
                          {Quarter::BottomLeft, {135, 240}},
                          {Quarter::BottomRight, {405, 240}}};
    // The centres lie at one and three quarters of each side: 135 and 405 of 540, 240 and 720 of
    // 960. Y grows upwards, so the top quarters have the larger Y.
    for (const Case& c : cases) EXPECT_EQ(quarterPixel(c.quarter, 540, 960), c.pixel);
}

}  // namespace
}  // namespace headless
