// The vantor program's options as parsed: every good form, the defaults, and how options
// combine. What a bad option does to the program is checked on the program itself
// (tests/frontend/VantorProgramTest.cpp).

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"

namespace {

using vantor::app::Options;

// Splits at white space, so a case in the tables below cannot hold an argument that itself
// contains a space.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Compares field by field, so a failure names the setting that differs. A setting added to Options
// needs a line here too, or a stray change to it goes unnoticed.
void expectSame(const Options& actual, const Options& expected) {
    EXPECT_EQ(actual.dataDir, expected.dataDir);
    EXPECT_EQ(actual.privacyUrl, expected.privacyUrl);
    EXPECT_EQ(actual.backendUrl, expected.backendUrl);
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
    EXPECT_EQ(actual.fullscreen, expected.fullscreen);
    EXPECT_EQ(actual.scene, expected.scene);
    EXPECT_EQ(actual.screenshot, expected.screenshot);
    EXPECT_EQ(actual.frames, expected.frames);
    EXPECT_EQ(actual.seed, expected.seed);
    EXPECT_EQ(actual.help, expected.help);
    EXPECT_EQ(actual.videoGameId, expected.videoGameId);
    EXPECT_EQ(actual.videoMode, expected.videoMode);
}

TEST(CommandLine, GoodOptionsSetTheirSettingAndLeaveTheRestAtTheDefaults) {
    // Each case lists only what its arguments change. The edit is applied to a default Options, so
    // an option that also disturbs another setting fails the comparison.
    struct Case {
        const char* args;
        std::function<void(Options&)> expect;  // applied to the defaults
    };
    // The frame count depends on the combination: a screenshot alone implies 60 frames, but an
    // explicit --frames wins whether it stands before or after --screenshot. The long seed is the
    // largest unsigned 64-bit value, which a parser going through a signed type would refuse or
    // change.
    const Case cases[] = {
        {"", [](Options&) {}},
        {"--data /tmp/vantor-here", [](Options& o) { o.dataDir = "/tmp/vantor-here"; }},
        {"--privacy-url https://x.example/p",
         [](Options& o) { o.privacyUrl = "https://x.example/p"; }},
        {"--backend http://127.0.0.1:8080",
         [](Options& o) { o.backendUrl = "http://127.0.0.1:8080"; }},
        {"--backend https://play.vantor.example/api",
         [](Options& o) { o.backendUrl = "https://play.vantor.example/api"; }},
        {"--width 64 --height 8192", [](Options& o) { o.width = 64, o.height = 8192; }},
        {"--fullscreen", [](Options& o) { o.fullscreen = true; }},
        {"--scene 3", [](Options& o) { o.scene = 3; }},
        {"--scene 1 --scene 2", [](Options& o) { o.scene = 2; }},  // the last one counts
        {"--screenshot a.png", [](Options& o) { o.screenshot = "a.png", o.frames = 60; }},
        {"--screenshot a.png --frames 5", [](Options& o) { o.screenshot = "a.png", o.frames = 5; }},
        {"--frames 1 --screenshot a.png", [](Options& o) { o.screenshot = "a.png", o.frames = 1; }},
        {"--frames 3", [](Options& o) { o.frames = 3; }},  // shown in the window, then exit
        {"--seed 0", [](Options& o) { o.seed = 0; }},
        {"--seed 18446744073709551615", [](Options& o) { o.seed = 18446744073709551615u; }},
        {"--help", [](Options& o) { o.help = true; }},
        {"--video-game-id g-42", [](Options& o) { o.videoGameId = "g-42"; }},
        {"--video-mode fails", [](Options& o) { o.videoMode = "fails"; }},
        {"--video-mode unready", [](Options& o) { o.videoMode = "unready"; }},
        {"-h --scene 2", [](Options& o) { o.help = true, o.scene = 2; }},
    };
    for (const Case& c : cases) {
        // Adds the case's arguments to failures raised inside expectSame, which would otherwise
        // point only at the shared helper.
        SCOPED_TRACE(c.args);
        // Both start afresh for each case, so no setting carries over from the case before.
        Options parsed, expected;
        c.expect(expected);
        EXPECT_EQ(vantor::app::parseCommandLine(words(c.args), parsed), "");
        expectSame(parsed, expected);
    }
}

// Checks the parsed defaults and the numbers in the usage text side by side, so changing one
// without the other fails. The 60 is the frame count that --screenshot implies, not a default of
// the frames field itself.
TEST(CommandLine, TheDefaultsAreThoseTheUsageTextPromises) {
    Options o;
    ASSERT_EQ(vantor::app::parseCommandLine({}, o), "");
    EXPECT_EQ(o.width, 540);
    EXPECT_EQ(o.height, 960);
    EXPECT_EQ(o.scene, 0);
    EXPECT_EQ(o.videoGameId, "vantor-house");
    EXPECT_EQ(o.videoMode, "plays");
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the address begins with https.
    EXPECT_EQ(o.privacyUrl.rfind("https://", 0), 0u) << o.privacyUrl;
    const std::string usage = vantor::app::usage();
    EXPECT_NE(usage.find("default 540"), std::string::npos);
    EXPECT_NE(usage.find("default 960"), std::string::npos);
    EXPECT_NE(usage.find("default 60"), std::string::npos);
    // A plain substring search: each option has to appear somewhere in the usage text, in no
    // particular order or layout.
    for (const char* option :
         {"--data", "--privacy-url", "--backend", "--width", "--height", "--fullscreen", "--scene",
          "--screenshot", "--frames", "--seed", "--video-game-id", "--video-mode", "--help"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

// The parser reports a bad option by returning the message, and the wording is compared exactly,
// so rewording an error means changing this table.
TEST(CommandLine, TheHouseVideoOptionsRefuseWhatTheyCannotUse) {
    struct Case {
        const char* args;
        const char* error;
    };
    // Messages come in two shapes: a missing value says what is needed, and an unusable one is
    // also quoted after "not". An address needs its scheme written out, so localhost:8080 is
    // refused just as ftp is.
    const Case cases[] = {
        {"--video-mode", "--video-mode needs plays, fails or unready"},
        {"--video-mode sometimes", "--video-mode needs plays, fails or unready, not 'sometimes'"},
        {"--video-game-id", "--video-game-id needs an identifier"},
        {"--backend", "--backend needs an http or https address"},
        {"--backend ftp://host/x", "--backend needs an http or https address, not 'ftp://host/x'"},
        {"--backend localhost:8080",
         "--backend needs an http or https address, not 'localhost:8080'"},
    };
    for (const Case& c : cases) {
        Options o;
        EXPECT_EQ(vantor::app::parseCommandLine(words(c.args), o), c.error) << c.args;
    }
}

}  // namespace
