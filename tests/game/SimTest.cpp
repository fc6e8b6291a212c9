// Runs the vantor-sim program itself, as a user would, and reads what it prints.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/DataFolderLock.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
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
    // `as` runs the program through another (setpriv, say).
    SimRun run(const std::string& args, const std::string& as = "") {
        std::filesystem::path out = dir.path() / "out.txt", err = dir.path() / "err.txt";
        std::string command = as + std::string(VANTOR_BUILD_DIR) + "/apps/vantor-sim " + args +
                              " >" + out.string() + " 2>" + err.string() + " </dev/null";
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
        {"--seed abc", "--seed"},       {"--seed -3", "--seed"},
        {"--mode fast", "--mode"},      {"--level 0", "--level"},
        {"--seconds -1", "--seconds"},  {"--seconds soon", "--seconds"},
        {"--set =4", "--set"},          {"--set lives", "--set"},
        {"--teleport", "--teleport"},   {"--seed", "--seed"},
        {"--script", "--script"},       {"--seconds 86401", "--seconds"},
        {"--seconds 1e7", "--seconds"},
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

TEST_F(Sim, ScriptMustBeAReadableFile) {
    SimRun folder = run("--script " + dir.path().string());
    EXPECT_EQ(folder.exitCode, 2);
    EXPECT_EQ(folder.out, "");
    EXPECT_NE(folder.err.find(dir.path().string()), std::string::npos) << folder.err;
}

// The script runs on real time, so it can lift the pause it pressed; a pause nothing lifts
// stops the run, says so and fails.
TEST_F(Sim, AScriptPausesWithTheKeyAndAPauseLeftStandingStopsTheRun) {
    SimRun resumed = run("--seconds 3 --script " +
                         writeScript("wait 1\npress escape\nwait 2\npress p\n").string());
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
    EXPECT_EQ(field(resumed.out, "stopped"), "\"time_limit\"");
    EXPECT_GE(std::stod(field(resumed.out, "simulated_seconds")), 2.99);

    SimRun stuck = run("--seconds 60 --script " + writeScript("wait 1\npress escape\n").string());
    EXPECT_EQ(stuck.exitCode, 3);
    EXPECT_EQ(field(stuck.out, "stopped"), "\"paused\"");
    EXPECT_LT(std::stod(field(stuck.out, "simulated_seconds")), 1.1);
    EXPECT_NE(stuck.err.find("paused"), std::string::npos) << stuck.err;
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
                          "stopped",
                          "simulated_seconds",
                          "wall_seconds"};
    for (const char* key : keys) EXPECT_NE(field(r.out, key), "") << key;
    EXPECT_EQ(field(r.out, "seed"), "3");
    EXPECT_EQ(field(r.out, "mode"), "\"default\"");
    EXPECT_EQ(field(r.out, "game_ended"), "false");
    EXPECT_EQ(field(r.out, "stopped"), "\"time_limit\"");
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
        // No tutorial prompt holds the character's input.
        SimRun r =
            run("--script " + writeScript(text).string() + " --seconds 3 --set TutorialStep=1");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(field(r.out, "blocks_coloured"), "3");
        EXPECT_EQ(field(r.out, "score"), "150");
    }
}

TEST_F(Sim, DataFolderGetsTheFirstRunSetUpAndKeepsWhatTheGameSaved) {
    std::filesystem::path data = dir.path() / "player";
    SimRun first = run("--data " + data.string() +
                       " --mode level --level 5 --set lives=1 --set TutorialStep=1 --seconds 300");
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

// What the store says about the player's data as it opens it reaches stderr without --log (a
// value repaired here; a damaged file below). A sound folder gives no line.
TEST_F(Sim, WarningsAboutTheSavedDataReachStderrWithoutTheLogOption) {
    std::filesystem::path data = dir.path() / "player";
    SimRun fresh = run("--data " + data.string() + " --seconds 1");
    ASSERT_EQ(fresh.exitCode, 0) << fresh.err;
    SimRun sound = run("--data " + data.string() + " --seconds 1");
    EXPECT_EQ(sound.err, "");

    {
        engine::Log log;
        engine::PreferenceStore prefs(log, data / "prefs.sqlite");
        prefs.setInt("gold", -5);
        ASSERT_TRUE(prefs.save());
    }
    SimRun repaired = run("--data " + data.string() + " --seconds 1");
    EXPECT_EQ(repaired.exitCode, 0);
    EXPECT_NE(repaired.err.find("warning: "), std::string::npos) << repaired.err;
    EXPECT_NE(repaired.err.find("gold"), std::string::npos) << repaired.err;
}

// A folder where no progress can be saved is refused at start, before any play, and not after
// a whole game at the save at exit. Root may write anywhere: the program then runs as nobody.
TEST_F(Sim, ReadOnlyDataFolderIsRefusedBeforePlay) {
    const auto data = dir.path() / "data";
    ASSERT_EQ(run("--data " + data.string() + " --seconds 0.1").exitCode, 0);
    namespace fs = std::filesystem;
    const auto readAndEnter = fs::perms::owner_read | fs::perms::owner_exec |
                              fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(dir.path(), readAndEnter | fs::perms::owner_write);
    fs::permissions(data, readAndEnter);
    for (const auto& entry : fs::directory_iterator(data))
        fs::permissions(entry.path(),
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string as =
        geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";

    SimRun r = run("--bot --data " + data.string() + " --seconds 60", as);
    fs::permissions(data, fs::perms::owner_all);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("vantor-sim: the data folder '" + data.string() + "' is read-only"),
              std::string::npos)
        << r.err;
}

TEST_F(Sim, SetTakesOnlyStoredKeysWithValuesOfTheirKindAndRange) {
    struct Case {
        const char* set;
        const char* refusal;    // what the message names; nullptr: accepted
        const char* goldSaved;  // when accepted
    };
    const Case cases[] = {
        {"gold=40", nullptr, "40"},
        {"gold=2147483647", nullptr, "2147483647"},
        {"fireRate=5", nullptr, "0"},  // a float key takes a whole number as a float
        {"username=Ann Lee", nullptr, "0"},
        {"gold=-7", "gold", nullptr},
        {"gold=40.5", "gold", nullptr},
        {"gold=1e3", "gold", nullptr},
        {"gold=plenty", "plenty", nullptr},
        {"gold=", "gold", nullptr},
        {"gold=2147483648", "gold", nullptr},
        {"unknown=5", "unknown", nullptr},
        {"Gold=5", "Gold", nullptr},  // keys are case-sensitive
        {"fireRate=fast", "fireRate", nullptr},
        {"fireRate=nan", "fireRate", nullptr},
        {"lives=0", "lives", nullptr},
        {"goldLv=6", "goldLv", nullptr},  // above the store's table
        {"multiplierSpawnRate=101", "multiplierSpawnRate", nullptr},
        {"firstGame=1", nullptr, "0"},
        {"firstGame=0", "firstGame", nullptr},  // would wipe the progress at the next start
        {"firstGame=2", "firstGame", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        SimRun r = run(std::string("--seconds 0.1 --set '") + c.set + "'");
        if (c.refusal) {
            EXPECT_EQ(r.exitCode, 2);
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err.find(c.refusal), std::string::npos) << r.err;
        } else {
            ASSERT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(field(r.out, "gold_saved"), c.goldSaved);
        }
    }
    // A later preset of the same key wins; presets come after the first-run set-up.
    SimRun r = run("--seconds 0.1 --set lives=5 --set lives=2");
    EXPECT_EQ(field(r.out, "lives"), "2");
}

int linesWith(const std::string& text, const std::string& needle) {
    int n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) n += line.find(needle) != std::string::npos;
    return n;
}

// The trace replays a run exactly and agrees with the summary line.
TEST_F(Sim, EventTraceIsTheSameForTheSameSeedAndMatchesTheSummary) {
    const std::string args = "--seed 4 --bot --mode level --level 5 --set lives=2 --seconds 300";
    std::filesystem::path a = dir.path() / "a.jsonl", b = dir.path() / "b.jsonl";
    SimRun first = run(args + " --events " + a.string());
    SimRun second = run(args + " --events " + b.string());
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.err;
    std::string trace = readFile(a);
    EXPECT_EQ(trace, readFile(b));
    ASSERT_FALSE(trace.empty());

    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(
            std::regex_match(line, std::regex(R"(\{"t":[0-9]+\.[0-9]{2},"event":"[a-z_]+".*\})")))
            << line;
    EXPECT_EQ(std::to_string(linesWith(trace, "\"block_coloured\"")),
              field(first.out, "blocks_coloured"));
    EXPECT_EQ(std::to_string(linesWith(trace, "\"enemy_spawned\"")),
              field(first.out, "enemies_spawned"));
    EXPECT_EQ(std::to_string(linesWith(trace, "\"life_lost\"")), field(first.out, "deaths"));
    EXPECT_EQ(linesWith(trace, "\"game_ended\""), field(first.out, "game_ended") == "true");

    SimRun unwritable = run("--seconds 1 --events " + dir.path().string());
    EXPECT_EQ(unwritable.exitCode, 2);
    EXPECT_NE(unwritable.err.find("event trace"), std::string::npos) << unwritable.err;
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
    // Without --log only what concerns the player's data: the file set aside.
    EXPECT_EQ(quiet.err.rfind("warning: Preference file ", 0), 0u) << quiet.err;
    EXPECT_NE(quiet.err.find("set aside as " + (data / "prefs.sqlite.damaged-1").string()),
              std::string::npos)
        << quiet.err;
    EXPECT_EQ(std::count(quiet.err.begin(), quiet.err.end(), '\n'), 1) << quiet.err;
    std::ofstream(data / "prefs.sqlite") << "not a database";
    SimRun loud = run("--seconds 1 --log --data " + data.string());
    ASSERT_EQ(loud.exitCode, 0);
    EXPECT_TRUE(
        std::regex_search(loud.err, std::regex("^(info|warning|error): ", std::regex::multiline)))
        << loud.err;
}

// Every entry under a folder, each file with its bytes and each folder marked as one.
std::map<std::string, std::string> filesIn(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::string name = std::filesystem::relative(entry.path(), folder).string();
        files[name] = entry.is_directory() ? "(folder)" : readFile(entry.path());
    }
    return files;
}

// A vantor-sim that plays for days on `data`, in the background.
pid_t startLongRun(const std::filesystem::path& data) {
    const std::string binary = std::string(VANTOR_BUILD_DIR) + "/apps/vantor-sim";
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        for (int fd : {0, 1, 2}) dup2(null, fd);
        execl(binary.c_str(), binary.c_str(), "--seconds", "86400", "--data", data.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Whether `pid` recorded itself as the holder of the folder. The bound only ends a run that
// would otherwise hang: a start takes a fraction of it even on a loaded machine.
bool becomesHolder(const std::filesystem::path& data, pid_t pid) {
    const std::string line = std::to_string(pid) + "\n";
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < giveUpAt) {
        if (readFile(data / engine::DataFolderLock::kFileName) == line) return true;
        if (waitpid(pid, nullptr, WNOHANG) == pid) return false;  // it ended on its own
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_F(Sim, SecondRunOnOneDataFolderStopsWithExitCodeTwoAndTouchesNothing) {
    std::filesystem::path data = dir.path() / "player";
    ASSERT_EQ(run("--seconds 1 --set gold=700 --data " + data.string()).exitCode, 0);
    pid_t first = startLongRun(data);
    ASSERT_GT(first, 0);
    ASSERT_TRUE(becomesHolder(data, first));
    // The holder goes on writing in its folder after it takes the lock (the copy it checks its
    // file in comes and goes). Stopped, it holds the lock and writes nothing: whatever changes
    // from here on is the second run's doing.
    ASSERT_EQ(kill(first, SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, WUNTRACED), first);
    ASSERT_TRUE(WIFSTOPPED(status));
    const auto before = filesIn(data);

    SimRun second = run("--seconds 1 --set gold=5 --data " + data.string());
    EXPECT_EQ(second.exitCode, 2);
    EXPECT_EQ(second.out, "");
    EXPECT_NE(second.err.find("'" + data.string() + "'"), std::string::npos) << second.err;
    EXPECT_NE(second.err.find("process " + std::to_string(first)), std::string::npos) << second.err;
    EXPECT_TRUE(filesIn(data) == before);

    // Killed, even in the middle of its start, the first run leaves no lock behind (and never
    // saved): the next run takes the folder and removes any copy it left half made.
    kill(first, SIGKILL);
    waitpid(first, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    SimRun after = run("--seconds 1 --data " + data.string());
    EXPECT_EQ(after.exitCode, 0) << after.err;
    EXPECT_EQ(field(after.out, "gold_saved"), "700");
    EXPECT_FALSE(std::filesystem::exists(data / "prefs.sqlite.check"));
}

TEST_F(Sim, FolderLockedByAnotherProgramIsNotUsed) {
    std::filesystem::path data = dir.path() / "player";
    engine::DataFolderLock held(data);
    ASSERT_TRUE(held.held()) << held.problem();
    SimRun r = run("--seconds 1 --data " + data.string());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("in use by process " + std::to_string(getpid())), std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(data / "prefs.sqlite"));
}

}  // namespace
