// The checked path to the saved data: repairs at open, clamped reads, saturating sums, and the
// first-run set-up for programs that start past the title.

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <string>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "game/data/FirstRunSetup.h"
#include "game/data/PrefKeys.h"
#include "game/data/SavedData.h"
#include "game/shell/SavedDataAtStart.h"
#include "game/shell/SceneIndex.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"

namespace {

namespace keys = vantor::keys;
namespace savedData = vantor::savedData;
using Value = engine::PreferenceStore::Value;
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

class SavedData : public ::testing::Test {
protected:
    engine::Log log;
    engine::LogCapture capture{log};
    engine::PreferenceStore prefs{log};
};

// Each bad value is mended on its own; what was sound stays exactly as it was.
TEST_F(SavedData, RepairMendsEachBadKeyWithAWarningAndKeepsTheRest) {
    struct Case {
        const char* key;
        Value stored;
        std::optional<Value> repaired;  // nullopt: the key is removed
    };
    const Case cases[] = {
        {"gold", -5, 0},
        {"prisms", kMin, 0},
        {"gold", std::string("notanumber"), 0},  // the first-run value
        {"goldLv", 9, 5},                        // above the store's table
        {"botLv", -1, 0},
        {"frLv", 0, 1},
        {"lives", 1000000, 10},
        {"lives", 0, 1},
        {"multiplierSpawnRate", kMax, 100},
        {"multiplier", 0, 1},
        {"ACH_GamesLevel", 6, 5},
        {"NumVids", 9, 5},
        {"fireRate", 5, 1.0f},  // an int under a float key
        {"multiplierDur", -3.0f, 0.0f},
        {"rapidDur", std::numeric_limits<float>::quiet_NaN(), 7.0f},
        {"highScore", 1.5f, std::nullopt},              // no first-run value: removed
        {"username", 42, std::nullopt},                 // likewise
        {"firstGame", std::string("x"), std::nullopt},  // so the set-up runs again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        prefs.deleteAll();
        vantor::firstRunSetup(prefs);
        prefs.setInt("gold", 2230);
        prefs.setString("someone else's key", "kept");
        std::map<std::string, Value> before = prefs.values();
        prefs.set(c.key, c.stored);
        capture.clear();

        EXPECT_EQ(savedData::repair(prefs, log), 1);
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0].level, engine::LogLevel::Warning);
        EXPECT_NE(capture.lines()[0].text.find(std::string("\"") + c.key + "\""), std::string::npos)
            << capture.lines()[0].text;
        if (c.repaired)
            ASSERT_EQ(prefs.values().at(c.key), *c.repaired);
        else
            EXPECT_FALSE(prefs.hasKey(c.key));
        for (const auto& [key, value] : before) {
            if (key == c.key) continue;
            EXPECT_EQ(prefs.values().at(key), value) << key;
        }
    }
}

TEST_F(SavedData, ASoundStoreIsLeftAloneAndFlagsKeepTheirOtherValues) {
    vantor::firstRunSetup(prefs);
    prefs.setInt("gold", kMax);
    prefs.setInt("Teleporter", 2);   // only 1 means owned; other values are harmless
    prefs.setInt("tutComplete", 7);  // anything but 1 is not complete
    prefs.setInt("firstGame", 2);    // the first-run set-up decides on this one
    std::map<std::string, Value> before = prefs.values();
    EXPECT_EQ(savedData::repair(prefs, log), 0);
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_EQ(prefs.values(), before);
}

TEST_F(SavedData, ReadsClampIntoTheRangeAndMissingOrOtherKindsGiveTheFallback) {
    prefs.setInt("gold", -40);
    prefs.setInt("goldLv", 77);
    prefs.setString("lives", "three");
    prefs.setInt("no such key", -9);
    EXPECT_EQ(savedData::readInt(prefs, "gold"), 0);
    EXPECT_EQ(savedData::readInt(prefs, "goldLv"), 5);
    EXPECT_EQ(savedData::readInt(prefs, "lives", 3), 3);
    EXPECT_EQ(savedData::readInt(prefs, "highScore", 12), 12);
    EXPECT_EQ(savedData::readInt(prefs, "no such key"), -9);
    prefs.setFloat("fireRate", std::numeric_limits<float>::infinity());
    EXPECT_EQ(savedData::readFloat(prefs, "fireRate", 1.0f), 1.0f);
}

TEST_F(SavedData, SumsSaturateAtTheRangeInsteadOfWrapping) {
    struct Case {
        const char* key;
        std::int32_t start;
        std::int64_t add;
        std::int32_t result;
    };
    const Case cases[] = {
        {"gold", kMax, 223, kMax},       {"gold", kMax - 1, 1, kMax},
        {"gold", 100, -500, 0},          {"ACH_TouchVal", kMax, 1, kMax},
        {"ACH_KillsVal", 41, 1, 42},     {"gold", 0, std::int64_t{1} << 40, kMax},
        {"no such key", kMin, -1, kMin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        prefs.setInt(c.key, c.start);
        EXPECT_EQ(savedData::addInt(prefs, c.key, c.add), c.result) << "the stored sum";
        EXPECT_EQ(prefs.getInt(c.key), c.result);
    }
}

// The simulator and an app started straight into the game give a fresh store what the title
// would; an app that shows the title leaves that to the title.
TEST_F(SavedData, AProgramStartingPastTheTitleRunsTheFirstRunSetUp) {
    namespace scene = vantor::sceneIndex;
    for (int first : {scene::splash, scene::title, scene::tutorial, scene::game}) {
        SCOPED_TRACE(first);
        prefs.deleteAll();
        vantor::prepareSavedData(prefs, log, first);
        bool titleFirst = first == scene::splash || first == scene::title;
        EXPECT_EQ(vantor::needsFirstRunSetup(prefs), titleFirst);
        EXPECT_EQ(prefs.getInt("lives"), titleFirst ? 0 : 3);
    }
    // A store that has had its set-up keeps its progress.
    prefs.setInt("gold", 2230);
    vantor::prepareSavedData(prefs, log, scene::game);
    EXPECT_EQ(prefs.getInt("gold"), 2230);
    EXPECT_FALSE(capture.mentions(engine::LogLevel::Warning, "first-run set-up"));
}

// Any mark but 1 runs the set-up, as on a fresh install; over a player's progress it first
// keeps the file as it was beside it, byte for byte, and says where.
TEST_F(SavedData, ProgressUnderAnyOtherMarkIsCopiedAsideBeforeTheSetUp) {
    testsupport::TempDir dir;
    const std::optional<std::int32_t> marks[] = {0, 2, -1, kMax, std::nullopt, 1};
    for (const auto& mark : marks) {
        SCOPED_TRACE(mark ? std::to_string(*mark) : "no mark");
        const auto folder = dir.path() / (mark ? std::to_string(*mark) : "none");
        const auto file = folder / "prefs.sqlite";
        {
            engine::PreferenceStore player(log, file);
            vantor::firstRunSetup(player);
            player.setInt(keys::gold, 1521);
            player.setInt(keys::highLevel, 7);
            if (mark)
                player.setInt(keys::firstGame, *mark);
            else
                player.deleteKey(keys::firstGame);
            ASSERT_TRUE(player.save());
        }
        const std::string before = testsupport::readBytes(file);
        capture.clear();
        engine::PreferenceStore store(log, file);
        vantor::prepareSavedData(store, log, vantor::sceneIndex::game);

        const auto copy = folder / "prefs.sqlite.before-first-run-1";
        if (mark == 1) {
            EXPECT_EQ(store.getInt(keys::gold), 1521);
            EXPECT_FALSE(std::filesystem::exists(copy));
            EXPECT_TRUE(capture.lines().empty());
            continue;
        }
        EXPECT_EQ(store.getInt(keys::gold), 0);  // the set-up ran
        EXPECT_EQ(testsupport::readBytes(copy), before);
        EXPECT_TRUE(capture.contains(
            engine::LogLevel::Warning,
            "Saved data with " +
                (mark ? "\"firstGame\" " + std::to_string(*mark)
                      : std::string("no \"firstGame\"")) +
                " gets the first-run set-up, which resets 2 saved values; its file as it was is "
                "kept as " +
                copy.string()));
        EXPECT_EQ(engine::PreferenceStore(log, copy).getInt(keys::gold), 1521);
    }
}

// A typed mark other than 1 would wipe the progress at the next start.
TEST_F(SavedData, OnlyOneIsAcceptedForTheFirstRunMark) {
    for (const char* text : {"0", "2", "-1"}) {
        std::string error;
        EXPECT_FALSE(savedData::parseValue(keys::firstGame, text, error)) << text;
        EXPECT_NE(error.find("firstGame expects a whole number from 1 to 1"), std::string::npos)
            << error;
    }
    std::string error;
    EXPECT_EQ(savedData::parseValue(keys::firstGame, "1", error), Value(1));
}

}  // namespace
