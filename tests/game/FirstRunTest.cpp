/*
 * Checks what firstRunSetup leaves in a PreferenceStore: the starting values, the stored type of
 * each key and the keys that must stay absent. The fixture's store is built without a file path,
 * while the storage test passes one and reopens the file. allPrefKeys is the reference list, so a
 * key added there must either be written by the setup or be named in the untouched set below.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "game/data/FirstRunSetup.h"
#include "game/data/PrefKeys.h"
#include "tests/support/TempDir.h"

namespace vantor {
namespace {

class FirstRun : public ::testing::Test {
protected:
    engine::Log log;
    // Members are built in declaration order, so log must stay above prefs, which takes it in its
    // initializer.
    engine::PreferenceStore prefs{log};
};

TEST_F(FirstRun, WritesTheFirstRunValues) {
    firstRunSetup(prefs);
    struct IntCase {
        const char* key;
        int value;
    };
    // Only the first entry names its type. That fixes the element type of the list, and the plain
    // braced entries are converted to it.
    for (IntCase c : {IntCase{"gold", 0},
                      {"prisms", 50},
                      {"tutComplete", 0},
                      {"firstGame", 1},
                      {"lives", 3},
                      {"highLevel", 1},
                      {"multiplier", 2},
                      {"multiplierSpawnRate", 5},
                      {"rapidSpawnRate", 5},
                      {"goldSpawnRate", 5},
                      {"freezeSpawnRate", 3},
                      {"invSpawnRate", 3},
                      {"nukeSpawnRate", 3},
                      {"botSpawnRate", 0},
                      {"volume", 1},
                      {"goldLv", 1},
                      {"dpLv", 1},
                      {"freezeLv", 1},
                      {"invLv", 1},
                      {"nukeLv", 1},
                      {"botLv", 0},
                      {"frLv", 1},
                      {"rfLv", 1},
                      {"TutorialStep", 0},
                      {"ACH_TouchVal", 0},
                      {"ACH_Reach15NoLoseCOL", 0},
                      {"Lone Ranger", 0},
                      {"Boom Squad", 0},
                      {"Teleporter", 0}}) {
        ASSERT_TRUE(prefs.hasKey(c.key)) << c.key;
        // No row expects -1, so a fallback value cannot pass for a stored one.
        EXPECT_EQ(prefs.getInt(c.key, -1), c.value) << c.key;
    }
    // These keys are read as floats. There is no hasKey check here, but a missing key would give
    // -1 and fail the comparison.
    for (const char* key : {"fireRate"}) EXPECT_FLOAT_EQ(prefs.getFloat(key, -1), 1.0f);
    for (const char* key : {"multiplierDur", "rapidDur", "goldDur"})
        EXPECT_FLOAT_EQ(prefs.getFloat(key, -1), 7.0f) << key;
}

// Every key written has the kind the key list gives it, and every key the list marks as
// written at first run is there; the rest stay absent.
TEST_F(FirstRun, WritesEachKeyWithItsKindAndLeavesTheOthersAbsent) {
    firstRunSetup(prefs);
    const std::set<std::string> untouched{
        "highScore",        "username",          "usernameSet", "accountModifierCode",
        "dailyStreakStart", "lastStreakAwarded", "NumVids",     "lastVidWatchTime"};
    for (const PrefKeyInfo& info : allPrefKeys) {
        std::string key(info.name);
        if (untouched.count(key)) {
            EXPECT_FALSE(prefs.hasKey(key)) << key;
            continue;
        }
        ASSERT_TRUE(prefs.hasKey(key)) << key;
        const auto& value = prefs.values().at(key);
        // Compares the position of the stored alternative with the numeric value of kind, so the
        // order of the kind enum and that of the value's alternatives must stay aligned.
        EXPECT_EQ(value.index(), static_cast<std::size_t>(info.kind)) << key;
    }
    // The loop sees only listed keys; the size check catches a key that the setup writes but the
    // list lacks. It relies on each untouched name being in the list and on names being unique.
    EXPECT_EQ(prefs.values().size(), allPrefKeys.size() - untouched.size());
}

// A damaged or partial store is rebuilt; the records it leaves alone survive.
TEST_F(FirstRun, RunAgainRestoresFirstRunValuesButKeepsHighScoreAndUsername) {
    firstRunSetup(prefs);
    prefs.setInt("firstGame", 2);
    prefs.setInt("gold", 12345);
    prefs.setInt("prisms", 3);
    prefs.setInt("goldLv", 4);
    prefs.setInt("Midas Touch", 1);
    prefs.setInt("ACH_KillsVal", 77);
    prefs.setInt("highScore", 9000);
    prefs.setString("username", "QuietOtter12");

    // The second call overwrites existing values instead of only filling gaps: gold goes from
    // 12345 back to 0 and prisms from 3 to 50. highScore and username survive because the setup
    // does not write them.
    firstRunSetup(prefs);

    EXPECT_EQ(prefs.getInt("firstGame"), 1);
    EXPECT_EQ(prefs.getInt("gold"), 0);
    EXPECT_EQ(prefs.getInt("prisms"), 50);
    EXPECT_EQ(prefs.getInt("goldLv"), 1);
    EXPECT_EQ(prefs.getInt("Midas Touch"), 0);
    EXPECT_EQ(prefs.getInt("ACH_KillsVal"), 0);
    EXPECT_EQ(prefs.getInt("highScore"), 9000);
    EXPECT_EQ(prefs.getString("username"), "QuietOtter12");
}

// The values reach storage only at the next flush point.
TEST(FirstRunStorage, DoesNotSaveTheStore) {
    testsupport::TempDir dir;
    engine::Log log;
    auto file = dir.path() / "prefs.db";
    {
        // The inner scope destroys this store before the file is opened again, so the check also
        // covers destruction: neither the setup nor the end of the store may save the values.
        engine::PreferenceStore prefs(log, file);
        firstRunSetup(prefs);
    }
    engine::PreferenceStore reopened(log, file);
    EXPECT_FALSE(reopened.hasKey("firstGame"));
}

TEST(PrefKeys, NamesAreUnique) {
    std::set<std::string_view> names;
    // insert reports false in second when the name is already in the set, which points at the
    // repeated key.
    for (const PrefKeyInfo& info : allPrefKeys)
        EXPECT_TRUE(names.insert(info.name).second) << info.name;
}

}  // namespace
}  // namespace vantor
