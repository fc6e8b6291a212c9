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
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "game/data/PrefKeys.h"
#include "tests/support/Environment.h"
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
    bool ignoredSigpipe = false;  // seen while it ran (Ending::Quit only)
};

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether `signal` is in one of the process's signal masks in /proc ("SigCgt:" those it has a
// handler for, "SigIgn:" those it ignores).
bool inMask(pid_t pid, const std::string& mask, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(mask, 0) == 0)
            return (std::stoull(line.substr(mask.size()), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

bool catches(pid_t pid, int signal) {
    return inMask(pid, "SigCgt:", signal);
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
        std::vector<std::string> args = {"--data", data.string(), "--seed", "1"};
        args.insert(args.end(), extra.begin(), extra.end());
        if (ending == Ending::Screenshot)
            args.insert(args.end(), {"--screenshot", shot().string(), "--frames", "5"});
        return run(args, ending);
    }

    // The program with exactly these arguments.
    ProgramRun run(std::vector<std::string> args, Ending ending) {
        args.insert(args.begin(), std::string(VANTOR_BUILD_DIR) + "/apps/vantor");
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
        // Started as from a shell: this test program ignores SIGPIPE, and an ignored signal
        // would stay ignored in the child.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        pid_t pid = 0;
        int spawned = posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        posix_spawnattr_destroy(&attributes);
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
            if (!ended) {
                result.ignoredSigpipe = inMask(pid, "SigIgn:", SIGPIPE);
                ::kill(pid, SIGTERM);
            }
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

// A service that hangs up while the game still writes a request to it must not end the game:
// the write fails and the call reports a failure. SIGPIPE, which such a write raises, would
// end it, so the program ignores the signal from its start.
TEST_F(VantorProgram, IgnoresTheSignalOfAPeerThatHangsUpMidRequest) {
    ProgramRun r = run(dir.path() / "data", Ending::Quit);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.ignoredSigpipe);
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

// The width and height a PNG file declares (its IHDR chunk); {0, 0} when it is not one.
std::pair<unsigned, unsigned> pngSize(const std::filesystem::path& file) {
    std::string bytes = readFile(file);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto word = [&](size_t at) {
        unsigned n = 0;
        for (size_t i = at; i < at + 4; ++i) n = n << 8 | static_cast<unsigned char>(bytes[i]);
        return n;
    };
    return {word(16), word(20)};
}

TEST_F(VantorProgram, GoodOptionsReachTheWindowAndTheGame) {
    std::filesystem::path data = dir.path() / "fresh";
    ProgramRun r = run({"--data", data.string(), "--scene", "3", "--width", "320", "--height",
                        "480", "--seed", "7", "--privacy-url", "https://x.example/privacy",
                        "--screenshot", shot().string(), "--frames", "3"},
                       Ending::Screenshot);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(pngSize(shot()), std::make_pair(320u, 480u));
    // Started straight in the game, a fresh data folder gets the first-run set-up the title
    // would have given it: a game of 3 lives, saved at the end.
    engine::Log log;
    engine::PreferenceStore saved(log, data / "prefs.sqlite");
    EXPECT_EQ(saved.getInt(vantor::keys::lives, -1), 3);
}

TEST_F(VantorProgram, BadOptionsStopBeforeTheGameWithExitCodeTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;        // in the program's own line, the first on stderr
        bool withScreenshot = true;  // render one frame and exit, should the option be taken
    };
    const Case cases[] = {
        {{"--width", "abc"}, "'abc'"},
        {{"--width", "63"}, "'63'"},
        {{"--height", "8193"}, "'8193'"},
        {{"--height"}, "--height"},
        {{"--scene", "-1"}, "'-1'"},
        {{"--scene", "two"}, "'two'"},
        {{"--scene", "9"}, "index 9"},
        {{"--frames", "0"}, "'0'"},
        {{"--screenshot"}, "--screenshot", false},
        {{"--seed", "-4"}, "'-4'"},
        {{"--seed", "1.5"}, "'1.5'"},
        {{"--privacy-url", "http://x.example/privacy"}, "'http://x.example/privacy'"},
        {{"--privacy-url", "privacy"}, "'privacy'"},
        {{"--privacy-url"}, "--privacy-url"},
        {{"--data", ""}, "--data"},
        {{"--teleport"}, "--teleport"},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        std::filesystem::path data = dir.path() / ("data-" + std::to_string(n++));
        std::vector<std::string> args = {"--data", data.string()};
        if (c.withScreenshot)
            args.insert(args.end(), {"--screenshot", shot().string(), "--frames", "1"});
        args.insert(args.end(), c.args.begin(), c.args.end());
        ProgramRun r = run(args, Ending::Screenshot);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        std::string first = r.err.substr(0, r.err.find('\n'));
        EXPECT_EQ(first.rfind("vantor: ", 0), 0u) << r.err;
        EXPECT_NE(first.find(c.mentions), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(shot()));
        EXPECT_FALSE(std::filesystem::exists(data / "prefs.sqlite"));
    }
}

TEST_F(VantorProgram, FramesWithoutAScreenshotAreShownInTheWindowAndTheProgramEnds) {
    std::filesystem::path data = dir.path() / "data";
    ProgramRun r =
        run({"--data", data.string(), "--scene", "1", "--frames", "2"}, Ending::Screenshot);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("First frame drawn"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(data / "prefs.sqlite"));
    EXPECT_FALSE(std::filesystem::exists(shot()));
}

// The sprites painted at the first start are kept in the data folder; later starts read them
// and draw the very same frame, and a kept file that was damaged is painted again.
TEST_F(VantorProgram, AStartFromKeptSpritesDrawsTheSameTitleAsOneThatPaintedThem) {
    const std::filesystem::path data = dir.path() / "data", kept = data / "cache";
    // The first start of a data folder shows a first-run title; the later ones are alike.
    ASSERT_EQ(run(data, Ending::Screenshot, {"--scene", "1"}).exitCode, 0);
    std::filesystem::remove_all(kept);
    ASSERT_EQ(run(data, Ending::Screenshot, {"--scene", "1"}).exitCode, 0);
    const std::string painted = readFile(shot());
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(kept)) files.push_back(entry);
    ASSERT_FALSE(files.empty());
    std::vector<std::string> whole;
    for (const auto& file : files) whole.push_back(readFile(file));

    std::filesystem::remove(shot());
    ASSERT_EQ(run(data, Ending::Screenshot, {"--scene", "1"}).exitCode, 0);
    EXPECT_TRUE(readFile(shot()) == painted) << "the frame from kept sprites differs";

    for (size_t i = 0; i < files.size(); ++i) {
        std::string damaged = whole[i];
        damaged[damaged.size() / 2] ^= 0x5a;
        std::ofstream(files[i], std::ios::binary | std::ios::trunc) << damaged;
    }
    std::filesystem::remove(shot());
    ASSERT_EQ(run(data, Ending::Screenshot, {"--scene", "1"}).exitCode, 0);
    EXPECT_TRUE(readFile(shot()) == painted) << "the frame after damaged kept sprites differs";
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_TRUE(readFile(files[i]) == whole[i]) << files[i] << " was not written again";
}

// What the first frame does not need is loaded on first use: the mixer (and the codecs it
// brings) once sound opens, after the first frame; HTTP and TLS only to reach a shared service.
// The dynamic loader names every file it loads in the same log (LD_DEBUG=files).
TEST_F(VantorProgram, TheFirstFrameIsShownBeforeTheSoundAndNetworkLibrariesAreLoaded) {
    testsupport::ScopedEnv loads("LD_DEBUG", "files");
    const std::filesystem::path data = dir.path() / "data";
    ProgramRun r =
        run({"--data", data.string(), "--scene", "1", "--frames", "2"}, Ending::Screenshot);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const size_t firstFrame = r.err.find("First frame drawn");
    ASSERT_NE(firstFrame, std::string::npos) << r.err;
    const std::string before = r.err.substr(0, firstFrame);
    for (const char* library : {"libSDL2_mixer", "libcpp-httplib", "libssl"})
        EXPECT_EQ(before.find(std::string("file=") + library), std::string::npos)
            << library << " was loaded before the first frame";
    EXPECT_NE(r.err.find("file=libSDL2_mixer", firstFrame), std::string::npos)
        << "sound opens after the first frame";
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
