// Runs the vantor program itself, offscreen, as a user would: what it does with a data folder
// it cannot use, or whose saved data cannot be written, on each way it ends.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/support/UnwritableStore.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr auto kPatience = 60s;  // a hung program fails the test instead of blocking the run

enum class Ending {
    Screenshot,  // --screenshot: render a few frames, write the picture, exit
    Quit,        // SIGTERM, which SDL delivers as the same quit event as closing the window
};

const char* toString(Ending ending) {
    return ending == Ending::Screenshot ? "screenshot mode" : "quit";
}

struct ProgramRun {
    int exitCode = -1;  // -1: ended by a signal, or never ended
    std::string err;
};

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether the process has a handler for `signal` (Linux: the SigCgt mask in /proc).
bool catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// Waits for the exit code; false when the process is still running at `deadline`.
bool waitFor(pid_t pid, std::chrono::steady_clock::time_point deadline, int& status) {
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// Whether some line is an error line of the log (not the program's own last line) that names
// `file`: the store's account of why it could not save.
bool loggedErrorAbout(const std::string& err, const std::string& file) {
    std::istringstream lines(err);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("[error] ", 0) == 0 && line.find(file) != std::string::npos) return true;
    return false;
}

class VantorProgram : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    ProgramRun run(const std::filesystem::path& data, Ending ending,
                   const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {std::string(VANTOR_BUILD_DIR) + "/apps/vantor", "--data",
                                         data.string(), "--seed", "1"};
        args.insert(args.end(), extra.begin(), extra.end());
        if (ending == Ending::Screenshot)
            args.insert(args.end(), {"--screenshot", shot().string(), "--frames", "5"});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        const std::filesystem::path errFile = dir.path() / "err.txt";
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid = 0;
        int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        ProgramRun result;
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << argv[0];
            return result;
        }

        auto deadline = std::chrono::steady_clock::now() + kPatience;
        int status = 0;
        bool ended = false;
        if (ending == Ending::Quit) {
            // Sent before SDL has set up its handler, the signal would only kill the program.
            while (!ended && !catches(pid, SIGTERM) && std::chrono::steady_clock::now() < deadline)
                if (!(ended = ::waitpid(pid, &status, WNOHANG) == pid))
                    std::this_thread::sleep_for(10ms);
            if (!ended) ::kill(pid, SIGTERM);
        }
        if (!ended && !waitFor(pid, deadline, status)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "vantor did not end";
        } else if (WIFEXITED(status)) {
            result.exitCode = WEXITSTATUS(status);
        }
        result.err = readFile(errFile);
        return result;
    }

    std::filesystem::path shot() const { return dir.path() / "shot.png"; }

    testsupport::TempDir dir;
};

const Ending kEndings[] = {Ending::Screenshot, Ending::Quit};

TEST_F(VantorProgram, EndsWellOnlyOnceTheSavedDataIsWritten) {
    for (Ending ending : kEndings) {
        SCOPED_TRACE(toString(ending));
        std::filesystem::path data = dir.path() / (std::string("fine-") + toString(ending));
        ProgramRun r = run(data, ending);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(std::filesystem::is_regular_file(data / "prefs.sqlite"));
        EXPECT_EQ(r.err.find("could not be written"), std::string::npos) << r.err;
    }
}

TEST_F(VantorProgram, AFailedSaveAtTheEndIsExitCodeOneWithTheReason) {
    int n = 0;
    for (const testsupport::UnwritableStore& store : testsupport::kUnwritableStores) {
        for (Ending ending : kEndings) {
            SCOPED_TRACE(std::string(store.name) + ", " + toString(ending));
            std::filesystem::path data = dir.path() / ("data-" + std::to_string(n++));
            store.make(data);
            std::string file = (data / "prefs.sqlite").string();
            ProgramRun r = run(data, ending);
            EXPECT_EQ(r.exitCode, 1) << r.err;
            EXPECT_NE(r.err.find("vantor: the saved data could not be written to '" + file + "'"),
                      std::string::npos)
                << r.err;
            EXPECT_TRUE(loggedErrorAbout(r.err, file)) << r.err;
        }
    }
}

TEST_F(VantorProgram, DataPathThatCannotBeAFolderIsRefusedBeforeAnythingStarts) {
    std::filesystem::path file = dir.path() / "plain";
    std::ofstream(file) << "x";
    const std::filesystem::path paths[] = {file, file / "inside"};
    for (const std::filesystem::path& data : paths) {
        SCOPED_TRACE(data.string());
        ProgramRun r = run(data, Ending::Screenshot);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_EQ(r.err.rfind("vantor: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("folder"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("'" + data.string() + "'"), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(shot()));
    }
    EXPECT_EQ(readFile(file), "x");
}

TEST_F(VantorProgram, AFrameRateOutOfRangeIsRefusedNamingTheOption) {
    for (const char* bad : {"-1", "1001", "sixty", "60fps", ""}) {
        SCOPED_TRACE(std::string("--fps '") + bad + "'");
        ProgramRun r = run(dir.path() / "data", Ending::Screenshot, {"--fps", bad});
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_EQ(r.err.rfind("vantor: --fps ", 0), 0u) << r.err;
        EXPECT_FALSE(std::filesystem::exists(shot()));
    }
    for (const char* good : {"0", "30", "1000"}) {
        SCOPED_TRACE(std::string("--fps ") + good);
        EXPECT_EQ(run(dir.path() / "data", Ending::Screenshot, {"--fps", good}).exitCode, 0);
    }
}

}  // namespace
