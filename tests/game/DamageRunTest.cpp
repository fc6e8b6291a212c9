// The damage run: real saved files, changed one byte at a time, cut short or emptied, loaded
// through the store. The files are a bot game's database, and the database with its write-ahead
// log as a crash between a save's commit and its checkpoint leaves them (holding one save, or
// two). Each variant must be read as the original (and then save), set aside exactly as it was,
// or (if read with other contents) come with a log line; none may silently lose progress. A
// sample of positions runs with the tests; scripts/damage-run runs every position.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "simulation/SimulationSession.h"
#include "tests/support/CommitSnapshot.h"
#include "tests/support/FileBytes.h"
#include "tests/support/SameValues.h"
#include "tests/support/TempDir.h"

namespace {

using engine::LogLevel;
using engine::PreferenceStore;
using Files = testsupport::CommitSnapshot::Files;  // "", "-wal", "-shm" -> bytes
using Values = std::map<std::string, PreferenceStore::Value>;
using testsupport::readBytes;
using testsupport::sameValues;

enum class Outcome { Identical, SetAside, ChangedWithLog, Lost, Other };

struct Tally {
    int counts[5] = {};
    std::vector<std::string> examples;  // the first few lost or other variants

    int& operator[](Outcome o) { return counts[static_cast<int>(o)]; }
    int total() const { return counts[0] + counts[1] + counts[2] + counts[3] + counts[4]; }
};

// Loads one variant in a fresh folder and says what became of it.
Outcome load(const std::filesystem::path& folder, const Files& variant, const Values& original) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto file = folder / "prefs.sqlite", aside = folder / "prefs.sqlite.damaged-1";
    testsupport::CommitSnapshot::restore(file, variant);
    engine::Log log;
    engine::LogCapture capture(log);
    PreferenceStore store(log, file);

    // Read as it was, it must also take the next save.
    if (sameValues(store.values(), original))
        return store.save() ? Outcome::Identical : Outcome::Other;
    if (std::filesystem::exists(aside)) {
        bool exact = store.values().empty() &&
                     capture.mentions(LogLevel::Warning, "has been set aside as " + aside.string());
        for (const auto& [suffix, bytes] : variant)
            exact = exact && readBytes(aside.string() + suffix) == bytes &&
                    !std::filesystem::exists(file.string() + suffix);
        return exact ? Outcome::SetAside : Outcome::Other;
    }
    // Other contents, the empty ones of an empty file among them, are fine only with a word.
    bool logged = !capture.lines().empty();
    if (!store.values().empty() || capture.mentions(LogLevel::Warning, " is empty;"))
        return logged ? Outcome::ChangedWithLog : Outcome::Lost;
    // Nothing read and nothing set aside: a file left alone as unreadable is logged; one read
    // as empty (a fresh start) without a word is progress lost.
    return logged ? Outcome::Other : Outcome::Lost;
}

// The store's view of a set of files.
Values valuesOf(const std::filesystem::path& folder, const Files& files) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    testsupport::CommitSnapshot::restore(folder / "prefs.sqlite", files);
    engine::Log log;
    return PreferenceStore(log, folder / "prefs.sqlite").values();
}

// A saved file as a player has it: a bot game run by the simulator program itself.
Files realSavedFile(const std::filesystem::path& folder, const std::string& arguments) {
    std::string command = std::string(VANTOR_BUILD_DIR) + "/apps/vantor-sim " + arguments +
                          " --data " + folder.string() + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    return {{"", readBytes(folder / "prefs.sqlite")}};
}

// The files of the next bot game on `start` as a crash right after its last commit leaves them.
Files crashAfterNextGame(const std::filesystem::path& folder, const Files& start,
                         std::uint64_t seed) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    testsupport::CommitSnapshot::restore(folder / "prefs.sqlite", start);
    testsupport::CommitSnapshot snapshot;
    vantor::SimulationSettings settings;
    settings.seed = seed;
    settings.mode = vantor::GameMode::levelMode;
    settings.bot = true;
    settings.dataDir = folder;
    vantor::SimulationSession(settings, nullptr).run();
    return snapshot.files();
}

// Each variant in turn, made when it is loaded: a whole run of them would not fit in memory.
using VariantVisitor = std::function<void(const Files&)>;

// Every `step`th position of one file of the set, three flips each: a low bit, a high bit and
// every bit of the byte.
void byteFlips(const Files& files, const std::string& suffix, std::size_t step,
               const VariantVisitor& visit) {
    const std::size_t size = files.at(suffix).size();
    Files variant = files;
    std::string& bytes = variant.at(suffix);
    for (std::size_t at = 0; at < size; at += step)
        for (unsigned char flip : {0x01, 0x80, 0xff}) {
            bytes[at] = static_cast<char>(bytes[at] ^ flip);
            visit(variant);
            bytes[at] = static_cast<char>(bytes[at] ^ flip);
        }
}

// The file cut to every `step`th length (0 and 1 byte too), and, for a log, removed.
void cuts(const Files& files, const std::string& suffix, std::size_t step,
          const VariantVisitor& visit) {
    const std::string& bytes = files.at(suffix);
    for (std::size_t length = 0; length < bytes.size(); length += length < 2 ? 1 : step) {
        Files variant = files;
        variant[suffix].resize(length);
        visit(variant);
    }
    if (!suffix.empty()) {
        Files removed = files;
        removed.erase(suffix);
        visit(removed);
    }
}

void print(const std::string& family, const Tally& tally) {
    std::printf(
        "%s: %d variants\n"
        "  accepted, contents identical, saves: %d\n"
        "  set aside byte-identical:            %d\n"
        "  accepted with other contents, logged: %d\n"
        "  progress lost without a log line:    %d\n"
        "  anything else:                       %d\n",
        family.c_str(), tally.total(), tally.counts[0], tally.counts[1], tally.counts[2],
        tally.counts[3], tally.counts[4]);
    for (const std::string& example : tally.examples) std::printf("  %s\n", example.c_str());
}

// The saved files every family starts from, made once per run.
struct SavedFiles {
    testsupport::TempDir dir;
    Files database;  // a bot game's, closed cleanly
    Values saved;
    Files oneInLog, twoInLog;  // the next game's save, and one more, left in the log by a crash
    Values one, two;

    SavedFiles() {
        database = realSavedFile(dir.path() / "player",
                                 "--bot --seed 1 --set lives=1 --seconds 120 --set TutorialStep=1");
        saved = valuesOf(dir.path() / "read", database);
        const Files first = realSavedFile(dir.path() / "level", "--bot --mode level --seed 5");
        oneInLog = crashAfterNextGame(dir.path() / "one", first, 6);
        twoInLog = crashAfterNextGame(dir.path() / "two", oneInLog, 7);
        one = valuesOf(dir.path() / "read", oneInLog);
        two = valuesOf(dir.path() / "read", twoInLog);
    }
    static const SavedFiles& get() {
        static const SavedFiles files;
        return files;
    }
};

TEST(DamageRunFiles, AreRealSavesWithOneAndTwoSavesInTheLog) {
    const SavedFiles& f = SavedFiles::get();
    ASSERT_GT(f.database.at("").size(), 4096u);
    ASSERT_GT(f.saved.size(), 20u);
    EXPECT_GT(std::get<std::int32_t>(f.saved.at("gold")), 0);
    ASSERT_TRUE(f.oneInLog.count("-wal") && f.twoInLog.count("-wal"));
    EXPECT_GT(f.oneInLog.at("-wal").size(), 4096u);
    EXPECT_GT(f.twoInLog.at("-wal").size(), f.oneInLog.at("-wal").size());
    EXPECT_FALSE(sameValues(f.two, f.one));
}

enum class Damage { byteFlips, cuts };

// One kind of damage to one file of one saved set.
struct Family {
    const char* name;
    Files SavedFiles::*files;
    const char* suffix;  // the database "" or its log "-wal"
    Damage damage;
    Values SavedFiles::*original;

    void forEachVariant(const SavedFiles& saved, std::size_t step,
                        const VariantVisitor& visit) const {
        const Files& start = saved.*files;
        if (damage == Damage::byteFlips)
            byteFlips(start, suffix, step, visit);
        else
            cuts(start, suffix, step, visit);
    }
};

const Family kFamilies[] = {
    {"DatabaseByteFlips", &SavedFiles::database, "", Damage::byteFlips, &SavedFiles::saved},
    {"DatabaseCutShort", &SavedFiles::database, "", Damage::cuts, &SavedFiles::saved},
    {"LogOfOneSaveByteFlips", &SavedFiles::oneInLog, "-wal", Damage::byteFlips, &SavedFiles::one},
    {"LogOfTwoSavesByteFlips", &SavedFiles::twoInLog, "-wal", Damage::byteFlips, &SavedFiles::two},
    {"LogOfOneSaveCutShortOrRemoved", &SavedFiles::oneInLog, "-wal", Damage::cuts,
     &SavedFiles::one},
    {"LogOfTwoSavesCutShortOrRemoved", &SavedFiles::twoInLog, "-wal", Damage::cuts,
     &SavedFiles::two},
};

void PrintTo(const Family& family, std::ostream* out) {
    *out << family.name;
}

class DamageRun : public ::testing::TestWithParam<Family> {};

TEST_P(DamageRun, NoVariantLosesProgressSilently) {
    const SavedFiles& files = SavedFiles::get();
    ASSERT_FALSE(files.database.empty() || files.oneInLog.empty() || files.twoInLog.empty());
    // Every position in the full run; every 97th (a spread over all pages) with the tests.
    const char* full = std::getenv("VANTOR_DAMAGE_RUN");
    const std::size_t step = full && std::string(full) == "full" ? 1 : 97;
    testsupport::TempDir dir;
    Tally tally;
    int index = 0;
    GetParam().forEachVariant(files, step, [&](const Files& variant) {
        Outcome outcome = load(dir.path() / "variant", variant, files.*GetParam().original);
        ++tally[outcome];
        if ((outcome == Outcome::Lost || outcome == Outcome::Other) && tally.examples.size() < 10)
            tally.examples.push_back(std::string(outcome == Outcome::Lost ? "lost" : "other") +
                                     ": variant " + std::to_string(index));
        ++index;
    });
    print(GetParam().name, tally);
    RecordProperty("variants", tally.total());
    RecordProperty("lost", tally[Outcome::Lost]);
    EXPECT_EQ(tally[Outcome::Lost], 0);
    EXPECT_EQ(tally[Outcome::Other], 0);
    EXPECT_GT(tally[Outcome::SetAside], 0);
}

INSTANTIATE_TEST_SUITE_P(Families, DamageRun, ::testing::ValuesIn(kFamilies),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
