// Runs the vantor-sim program itself, as a user would, and reads what it prints.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/support/UnwritableStore.h"

namespace {

struct SimRun {
    int exitCode = -1;
    std::string out, err;
};

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Sim : public ::testing::Test {
protected:
    SimRun run(const std::string& args) {
        std::filesystem::path out = dir.path() / "out.txt", err = dir.path() / "err.txt";
        std::string command = std::string(VANTOR_BUILD_DIR) + "/apps/vantor-sim " + args + " >" +
                              out.string() + " 2>" + err.string() + " </dev/null";
        int status = std::system(command.c_str());
        SimRun result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = readFile(out);
        result.err = readFile(err);
        return result;
    }
    std::filesystem::path writeScript(const std::string& text) {
        std::filesystem::path file = dir.path() / "input.script";
        std::ofstream(file) << text;
        return file;
    }

    testsupport::TempDir dir;
};

// The value of one key in the printed JSON line, as written.
std::string field(const std::string& json, const std::string& key) {
    std::smatch m;
    std::regex pattern("\"" + key + "\":(\"[^\"]*\"|[^,}]*)");
    return std::regex_search(json, m, pattern) ? m[1].str() : "";
}

std::string withoutWallTime(const std::string& json) {
    return std::regex_replace(json, std::regex("\"wall_seconds\":[0-9.]+"), "");
}

TEST_F(Sim, BadOptionsStopBeforeTheGameWithExitCodeTwo) {
    struct Case {
        const char* args;
        const char* mentions;
    };
    const Case cases[] = {
        {"--seed abc", "--seed"}, {"--seed -3", "--seed"},       {"--mode fast", "--mode"},
        {"--level 0", "--level"}, {"--seconds -1", "--seconds"}, {"--seconds soon", "--seconds"},
        {"--set =4", "--set"},    {"--set lives", "--set"},      {"--teleport", "--teleport"},
        {"--seed", "--seed"},     {"--script", "--script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        SimRun r = run(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    }
}

TEST_F(Sim, BadScriptLineIsReportedWithItsNumber) {
    std::filesystem::path script = writeScript("wait 0.5\ntouch tr 0.2\ntouch middle 1\n");
    SimRun r = run("--script " + script.string());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(":3:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("expected"), std::string::npos) << r.err;

    SimRun missing = run("--script " + (dir.path() / "nowhere.script").string());
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("nowhere.script"), std::string::npos) << missing.err;
}

TEST_F(Sim, PrintsOneJsonLineWithEveryKey) {
    SimRun r = run("--seed 3 --seconds 5");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1);
    const char* keys[] = {"seed",
                          "mode",
                          "level",
                          "score",
                          "lives",
                          "gold_earned",
                          "gold_saved",
                          "high_score",
                          "high_level",
                          "blocks_coloured",
                          "enemies_spawned",
                          "enemies_killed",
                          "deaths",
                          "game_ended",
                          "simulated_seconds",
                          "wall_seconds"};
    for (const char* key : keys) EXPECT_NE(field(r.out, key), "") << key;
    EXPECT_EQ(field(r.out, "seed"), "3");
    EXPECT_EQ(field(r.out, "mode"), "\"default\"");
    EXPECT_EQ(field(r.out, "game_ended"), "false");
    EXPECT_EQ(field(r.out, "lives"), "3");
    double simulated = std::stod(field(r.out, "simulated_seconds"));
    EXPECT_GE(simulated, 4.99);
    EXPECT_LT(simulated, 5.05);
}

TEST_F(Sim, SameSeedAndOptionsGiveTheSameGame) {
    const std::string args = "--seed 11 --bot --seconds 40 --level 3";
    SimRun a = run(args), b = run(args);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    EXPECT_EQ(withoutWallTime(a.out), withoutWallTime(b.out));
    EXPECT_NE(field(a.out, "blocks_coloured"), "0");
    SimRun other = run("--seed 12 --bot --seconds 40 --level 3");
    EXPECT_NE(withoutWallTime(a.out), withoutWallTime(other.out));
}

TEST_F(Sim, ScriptedKeysAndTouchesSteerTheCharacter) {
    // Down-left to block 2, then a turn and a hop down-right to block 5; the start block
    // counts too.
    const char* scripts[] = {"key down 0.1\nwait 0.4\nkey right 0.3\n",
                             "touch bl 0.1\nwait 0.4\ntouch br 0.3\n"};
    for (const char* text : scripts) {
        SCOPED_TRACE(text);
        SimRun r = run("--script " + writeScript(text).string() + " --seconds 3");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(field(r.out, "blocks_coloured"), "3");
        EXPECT_EQ(field(r.out, "score"), "150");
    }
}

TEST_F(Sim, DataFolderGetsTheFirstRunSetUpAndKeepsWhatTheGameSaved) {
    std::filesystem::path data = dir.path() / "player";
    SimRun first =
        run("--data " + data.string() + " --mode level --level 5 --set lives=1 --seconds 300");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_TRUE(std::filesystem::exists(data / "prefs.sqlite"));
    EXPECT_EQ(field(first.out, "mode"), "\"level\"");
    EXPECT_EQ(field(first.out, "game_ended"), "true");
    EXPECT_EQ(field(first.out, "deaths"), "1");

    // The saved data is kept: no second first-run set-up wipes the gold preset.
    SimRun second = run("--data " + data.string() + " --set gold=700 --seconds 1");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(field(second.out, "gold_saved"), "700");
    SimRun third = run("--data " + data.string() + " --seconds 1");
    EXPECT_EQ(field(third.out, "gold_saved"), "700");
    EXPECT_EQ(field(third.out, "high_score"), field(first.out, "high_score"));
}

TEST_F(Sim, PresetsAreIntsThenFloatsThenTexts) {
    struct Case {
        const char* set;
        const char* goldSaved;  // "gold" is read as an int: other kinds read as 0
    };
    const Case cases[] = {{"gold=40", "40"}, {"gold=-7", "-7"},    {"gold=40.5", "0"},
                          {"gold=1e3", "0"}, {"gold=plenty", "0"}, {"gold=", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        SimRun r = run(std::string("--seconds 0.1 --set ") + c.set);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(field(r.out, "gold_saved"), c.goldSaved);
    }
    // A later preset of the same key wins; presets come after the first-run set-up.
    SimRun r = run("--seconds 0.1 --set lives=5 --set lives=2");
    EXPECT_EQ(field(r.out, "lives"), "2");
}

TEST_F(Sim, DataPathThatIsAFileIsRefused) {
    std::filesystem::path file = dir.path() / "plain";
    std::ofstream(file) << "x";
    SimRun r = run("--data " + file.string());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("folder"), std::string::npos) << r.err;
}

TEST_F(Sim, AFailedSaveAtTheEndIsExitCodeOneWithTheReason) {
    int n = 0;
    for (const testsupport::UnwritableStore& store : testsupport::kUnwritableStores) {
        SCOPED_TRACE(store.name);
        std::filesystem::path data = dir.path() / ("data-" + std::to_string(n++));
        store.make(data);
        SimRun r = run("--seconds 1 --data " + data.string());
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(field(r.out, "score"), "");  // the outcome is still printed
        // The program's line names the folder; the store's reason, appended, names the file.
        std::string said =
            "vantor-sim: the saved data could not be written to '" + data.string() + "': ";
        std::size_t at = r.err.find(said);
        ASSERT_NE(at, std::string::npos) << r.err;
        EXPECT_NE(r.err.find((data / "prefs.sqlite").string(), at + said.size()), std::string::npos)
            << r.err;
    }
}

TEST_F(Sim, LogOptionWritesEveryLineWithItsLevel) {
    // A damaged store is set aside with a warning before the game starts.
    std::filesystem::path data = dir.path() / "damaged";
    std::filesystem::create_directories(data);
    std::ofstream(data / "prefs.sqlite") << "not a database";
    SimRun quiet = run("--seconds 1 --data " + data.string());
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");
    std::ofstream(data / "prefs.sqlite") << "not a database";
    SimRun loud = run("--seconds 1 --log --data " + data.string());
    ASSERT_EQ(loud.exitCode, 0);
    EXPECT_TRUE(
        std::regex_search(loud.err, std::regex("^(info|warning|error): ", std::regex::multiline)))
        << loud.err;
}

}  // namespace
