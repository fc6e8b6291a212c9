// The damage run: a real saved file, changed one byte at a time, loaded through the store.
// Each variant must be read as the original (and then save), set aside exactly as it was, or (if
// read with other contents) come with a log line; none may silently lose progress. A sample of byte
// positions runs with the tests; scripts/damage-run runs every position.

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "tests/support/SameValues.h"
#include "tests/support/TempDir.h"

namespace {

using engine::LogLevel;
using engine::PreferenceStore;
using Values = std::map<std::string, PreferenceStore::Value>;

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

using testsupport::sameValues;

enum class Outcome { Identical, SetAside, ChangedWithLog, Lost, Other };

struct Tally {
    int counts[5] = {};
    std::vector<std::string> examples;  // the first few lost or other variants

    int& operator[](Outcome o) { return counts[static_cast<int>(o)]; }
    int total() const { return counts[0] + counts[1] + counts[2] + counts[3] + counts[4]; }
};

// Loads one variant in a fresh folder and says what became of it.
Outcome load(const std::filesystem::path& folder, const std::string& variant,
             const Values& original) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto file = folder / "prefs.sqlite", aside = folder / "prefs.sqlite.damaged-1";
    writeFile(file, variant);
    engine::Log log;
    engine::LogCapture capture(log);
    PreferenceStore store(log, file);

    // Read as it was, it must also take the next save.
    if (sameValues(store.values(), original))
        return store.save() ? Outcome::Identical : Outcome::Other;
    if (std::filesystem::exists(aside)) {
        bool exact = readFile(aside) == variant && !std::filesystem::exists(file) &&
                     store.values().empty() &&
                     capture.mentions(LogLevel::Warning, "has been set aside as " + aside.string());
        return exact ? Outcome::SetAside : Outcome::Other;
    }
    bool logged = !capture.lines().empty();
    if (!store.values().empty()) return logged ? Outcome::ChangedWithLog : Outcome::Lost;
    // Nothing read and nothing set aside: a file left alone as unreadable is logged; one read
    // as empty (a fresh start) without a word is progress lost.
    return logged ? Outcome::Other : Outcome::Lost;
}

// A saved file as a player has it: the first-run set-up and a bot game's gold and scores. One
// life ends the game (and pays its gold) at the bot's first death.
std::string realSavedFile(const std::filesystem::path& folder) {
    std::string command = std::string(VANTOR_BUILD_DIR) + "/apps/vantor-sim --bot --seed 1 " +
                          "--set lives=1 --seconds 120 --set TutorialStep=1 --data " + folder.string() +
                          " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return "";
    return readFile(folder / "prefs.sqlite");
}

TEST(DamageRun, NoVariantOfASavedFileLosesProgressSilently) {
    testsupport::TempDir dir;
    const std::string original = realSavedFile(dir.path() / "player");
    ASSERT_GT(original.size(), 4096u);
    Values values;
    {
        engine::Log log;
        PreferenceStore store(log, dir.path() / "player" / "prefs.sqlite");
        values = store.values();
    }
    ASSERT_GT(values.size(), 20u);
    ASSERT_GT(std::get<std::int32_t>(values.at("gold")), 0);

    // Every position in the full run; every 47th (a spread over all pages) with the tests.
    const char* full = std::getenv("VANTOR_DAMAGE_RUN");
    const std::size_t step = full && std::string(full) == "full" ? 1 : 47;
    // A low bit, a high bit, and every bit of the byte.
    const unsigned char flips[] = {0x01, 0x80, 0xff};
    Tally tally;
    for (std::size_t at = 0; at < original.size(); at += step)
        for (unsigned char flip : flips) {
            std::string variant = original;
            variant[at] = static_cast<char>(variant[at] ^ flip);
            Outcome outcome = load(dir.path() / "variant", variant, values);
            ++tally[outcome];
            if ((outcome == Outcome::Lost || outcome == Outcome::Other) &&
                tally.examples.size() < 20)
                tally.examples.push_back(std::string(outcome == Outcome::Lost ? "lost" : "other") +
                                         " at byte " + std::to_string(at) + " xor " +
                                         std::to_string(flip));
        }

    std::printf(
        "damage run: %zu-byte file, %d variants\n"
        "  accepted, contents identical, saves: %d\n"
        "  set aside byte-identical:            %d\n"
        "  accepted with other contents, logged: %d\n"
        "  progress lost without a log line:    %d\n"
        "  anything else:                       %d\n",
        original.size(), tally.total(), tally[Outcome::Identical], tally[Outcome::SetAside],
        tally[Outcome::ChangedWithLog], tally[Outcome::Lost], tally[Outcome::Other]);
    for (const std::string& example : tally.examples) std::printf("  %s\n", example.c_str());
    RecordProperty("variants", tally.total());
    RecordProperty("lost", tally[Outcome::Lost]);

    EXPECT_EQ(tally[Outcome::Lost], 0);
    EXPECT_EQ(tally[Outcome::Other], 0);
    EXPECT_GT(tally[Outcome::SetAside], 0);
}

}  // namespace
