// The achievements screen through the real scene: the rows' first-run texts, claims one level
// at a time, stars, the last level, the one-shot rows, bad saved values, and the counters a
// game played by the bot leaves for it.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "ShellSceneFixture.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "game/data/PrefKeys.h"
#include "game/economy/achievementController.h"
#include "game/shell/SceneIndex.h"
#include "simulation/SimulationSession.h"

namespace {

using vantor::achievementController;
namespace keys = vantor::keys;
// The largest 32-bit value, 2147483647. It serves both as a counter that is already full and as
// the ceiling for gold near overflow.
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// Each test gets its own fixture object and so its own shell world. The usual order is preset(),
// then open(), then row() or claim(). Rows are found by the names of their scene objects, so
// renaming those objects in the scene breaks the lookups here.
class AchievementsTest : public ::testing::Test {
protected:
    // Writes the preference directly, without telling a screen that is already open. A test that
    // does this after open() calls updateTextsnStuff() on the row before reading it.
    void preset(const char* key, std::int32_t value) { shell.world.prefs().setInt(key, value); }
    // Loads the scene and runs one frame before anything is read. The ASSERT returns from this
    // helper only, so a failed load is reported but the calling test carries on.
    void open() {
        ASSERT_TRUE(shell.world.loadSceneNow(vantor::sceneIndex::achievements));
        shell.runner.runFrames(1);
    }

    // A copy of what one row shows at the moment of the call. It does not follow later changes, so
    // tests call row() again after a claim.
    struct Row {
        std::string text, reward, status;
        float fill;
        bool claimable;
        int starsLit;
    };
    // Builds each object's name from the row number, for example "Achievement 3 Star 2", and reads
    // the components behind it. The scene must be open.
    Row row(int n) {
        std::string name = "Achievement " + std::to_string(n);
        int lit = 0;
        for (int i = 1; i <= 3; ++i) {
            engine::Color c =
                shell.named(name + " Star " + std::to_string(i)).get<engine::Image>()->color;
            // A star counts as lit only when its colour equals litStar exactly; a colour in
            // between would count as dark.
            if (c == achievementController::litStar) ++lit;
        }
        return {label(name + " Text"),
                label(name + " Reward"),
                label(name + " Status"),
                shell.named(name + " Bar Fill").get<engine::Image>()->fillAmount,
                shell.button(name + " Claim").interactable,
                lit};
    }
    std::string label(const std::string& name) {
        return shell.named(name).get<engine::Text>()->text;
    }
    // Presses the row's claim button on screen; false when it did not take the press.
    bool claim(int n) { return shell.press("Achievement " + std::to_string(n) + " Claim"); }
    // Reaches the row's controller without the button, to refresh a row after a preset or to
    // attempt a claim that the button would refuse.
    achievementController& controller(int n) {
        return *shell.named("Achievement " + std::to_string(n)).get<achievementController>();
    }
    // Reads the preferences the world holds now, which are not necessarily what is on disk. Tests
    // that care about the stored file go through shell.reopen().
    std::int32_t saved(const char* key) { return shell.world.prefs().getInt(key); }
    std::string goldLabel() { return label("Achievements Gold"); }

    shelltest::ShellWorld shell;
};

TEST_F(AchievementsTest, FirstRunRowsAskForTheirFirstTargets) {
    open();
    struct Case {
        int row;
        const char* text;
        const char* reward;
        const char* status;
    };
    // Rows 1 to 6 count towards a target and show "counter / target". Rows 7 to 10 are one-shot
    // and show just their flag, so "0" has no target after it.
    const std::vector<Case> cases{
        {1, "Play 5 games", "100", "0 / 5"},          {2, "Die 20 times", "100", "0 / 20"},
        {3, "Kill 25 enemies", "200", "0 / 25"},      {4, "Touch 100 blocks", "500", "0 / 100"},
        {5, "Use 10 Robot assists", "500", "0 / 10"}, {6, "Drop 15 Nukes", "500", "0 / 15"},
        {7, "Beat a level enemy-free", "5000", "0"},  {8, "Reach level 20", "2000", "0"},
        {9, "Kill a King Blob", "5000", "0"},         {10, "Level 15, no life lost", "5000", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Row r = row(c.row);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.reward, c.reward);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.fill, 0);
        EXPECT_FALSE(r.claimable);
        EXPECT_EQ(r.starsLit, 0);
    }
    EXPECT_EQ(goldLabel(), "Gold 0");
    // The press must be refused and the gold must stay at 0, which checks the button itself as
    // well as its interactable flag.
    EXPECT_FALSE(claim(1));
    EXPECT_EQ(saved(keys::gold), 0);
}

// Five games meet the first target of 5, so 100 gold is added to the 40 already there. The counter
// is not reset by the claim: the same 5 games now stand against 10, which fills half the bar.
TEST_F(AchievementsTest, AClaimPaysAndTheRowAsksForTheNextTarget) {
    preset(keys::ACH_GamesVal, 5);
    preset(keys::gold, 40);
    open();
    EXPECT_TRUE(row(1).claimable);
    ASSERT_TRUE(claim(1));
    EXPECT_EQ(saved(keys::gold), 140);
    EXPECT_EQ(saved(keys::ACH_GamesLevel), 1);
    Row r = row(1);
    EXPECT_EQ(r.text, "Play 10 games");
    EXPECT_EQ(r.reward, "200");
    EXPECT_EQ(r.status, "5 / 10");
    EXPECT_FLOAT_EQ(r.fill, 0.5f);
    EXPECT_FALSE(r.claimable);
    EXPECT_EQ(goldLabel(), "Gold 140");
}

TEST_F(AchievementsTest, ACounterPastSeveralTargetsPaysOneLevelPerClaim) {
    preset(keys::ACH_GamesVal, 60);
    open();
    // The first number is the running total, not the reward. Sixty games pass the targets 5, 10
    // and 50, paying 100, 200 and 1000, which gives 100, 300 and 1300. The fourth target, 100, is
    // out of reach, so the fourth claim fails.
    const std::vector<std::pair<int, const char*>> paid{
        {100, "Play 10 games"}, {300, "Play 50 games"}, {1300, "Play 100 games"}};
    for (const auto& [goldAfter, nextText] : paid) {
        ASSERT_TRUE(claim(1)) << goldAfter;
        EXPECT_EQ(saved(keys::gold), goldAfter);
        EXPECT_EQ(row(1).text, nextText);
    }
    Row r = row(1);
    EXPECT_EQ(r.status, "60 / 100");
    EXPECT_FLOAT_EQ(r.fill, 0.6f);
    EXPECT_FALSE(r.claimable);
    EXPECT_FALSE(claim(1));
    EXPECT_EQ(saved(keys::ACH_GamesLevel), 3);
    EXPECT_EQ(saved(keys::gold), 1300);
}

TEST_F(AchievementsTest, TargetsRewardsAndStarsFollowTheClaimedLevel) {
    struct Case {
        int row;
        const char* levelKey;
        const char* counterKey;
        int level;
        int counter;
        const char* text;
        const char* reward;
        int starsLit;
    };
    // The level is the number of claims already made, so level 3 shows the fourth target. Stars
    // lag behind levels: level 1 lights none, 2 and 3 light one, and 4 lights two. Row 2 sits at
    // 999, one short of its target of 1000.
    const std::vector<Case> cases{
        {1, keys::ACH_GamesLevel, keys::ACH_GamesVal, 3, 60, "Play 100 games", "2000", 1},
        {2, keys::ACH_DeathsLevel, keys::ACH_DeathsVal, 3, 999, "Die 1000 times", "1000", 1},
        {3, keys::ACH_KillsLevel, keys::ACH_KillsVal, 1, 0, "Kill 50 enemies", "500", 0},
        {4, keys::ACH_TouchLevel, keys::ACH_TouchVal, 2, 10, "Touch 500 blocks", "1000", 1},
        {5, keys::ACH_RobLevel, keys::ACH_RobVal, 4, 0, "Use 500 Robot assists", "10000", 2},
        {6, keys::ACH_AirstrikeLevel, keys::ACH_AirstrikeVal, 3, 0, "Drop 100 Nukes", "5000", 1},
    };
    // The comma keeps both presets inside the loop body. Each case uses its own keys, so all six
    // rows can be set up for a single opening of the screen.
    for (const Case& c : cases) preset(c.levelKey, c.level), preset(c.counterKey, c.counter);
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        Row r = row(c.row);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.reward, c.reward);
        EXPECT_EQ(r.starsLit, c.starsLit);
    }
    // Deaths at level 3 with 1000 deaths pay 1000, then level 4 asks for 5000.
    EXPECT_FALSE(row(2).claimable);
    preset(keys::ACH_DeathsVal, 1000);
    // The counter changed behind the open screen, so the row has to be refreshed before its button
    // can be pressed.
    controller(2).updateTextsnStuff();
    ASSERT_TRUE(claim(2));
    EXPECT_EQ(saved(keys::gold), 1000);
    EXPECT_EQ(row(2).text, "Die 5000 times");
    EXPECT_EQ(row(2).starsLit, 2);
    preset(keys::ACH_DeathsVal, 5000);
    controller(2).updateTextsnStuff();
    ASSERT_TRUE(claim(2));
    // The 5000 for this level comes on top of the 1000 from the claim before.
    EXPECT_EQ(saved(keys::gold), 6000);
}

// Level 4 is the last one that can be claimed, and 1200 games pass its target of 1000. After the
// claim the status drops the target and the reward goes blank, but the text keeps the last target.
TEST_F(AchievementsTest, TheFifthClaimLeavesTheCounterAloneWithAFullBarAndThreeStars) {
    preset(keys::ACH_GamesLevel, 4);
    preset(keys::ACH_GamesVal, 1200);
    open();
    EXPECT_EQ(row(1).reward, "10000");
    ASSERT_TRUE(claim(1));
    EXPECT_EQ(saved(keys::gold), 10000);
    Row r = row(1);
    EXPECT_EQ(r.status, "1200");
    EXPECT_EQ(r.reward, "");
    EXPECT_EQ(r.text, "Play 1000 games");
    EXPECT_EQ(r.fill, 1);
    EXPECT_EQ(r.starsLit, 3);
    EXPECT_FALSE(r.claimable);
    // The last level pays nothing more, even to a claim that skips the button.
    controller(1).claimReward();
    EXPECT_EQ(saved(keys::gold), 10000);
    EXPECT_EQ(saved(keys::ACH_GamesLevel), 5);
}

// Here level 5 is loaded from the preferences instead of being reached by a claim, so the texts
// must be right on the first display too.
TEST_F(AchievementsTest, ARowShownAtTheLastLevelOffersNothing) {
    preset(keys::ACH_KillsLevel, 5);
    preset(keys::ACH_KillsVal, 4321);
    open();
    Row r = row(3);
    EXPECT_EQ(r.text, "Kill 1000 enemies") << "not left blank";
    EXPECT_EQ(r.status, "4321");
    EXPECT_EQ(r.reward, "");
    EXPECT_EQ(r.fill, 1);
    EXPECT_EQ(r.starsLit, 3);
    EXPECT_FALSE(r.claimable);
    controller(3).claimReward();
    EXPECT_EQ(saved(keys::gold), 0);
}

TEST_F(AchievementsTest, OneShotRowsPayOnceWhenEarned) {
    preset(keys::ACH_Reach20, 1);
    preset(keys::ACH_KillBlob, 1);
    preset(keys::ACH_KillBlobCOL, 1);
    preset(keys::ACH_Reach15NoLoseCOL, 1);  // collected but never earned: nothing to show
    open();
    struct Case {
        int row;
        const char* reward;
        float fill;
        bool claimable;
        int starsLit;
    };
    // The four rows cover each mix of the earned and collected flags: neither, earned only, both,
    // collected only. The bar follows earned, the reward text disappears once collected, and the
    // stars need both.
    const std::vector<Case> before{{7, "5000", 0, false, 0},
                                   {8, "2000", 1, true, 0},
                                   {9, "", 1, false, 3},
                                   {10, "", 0, false, 0}};
    for (const Case& c : before) {
        SCOPED_TRACE(c.row);
        Row r = row(c.row);
        EXPECT_EQ(r.reward, c.reward);
        EXPECT_EQ(r.fill, c.fill);
        EXPECT_EQ(r.claimable, c.claimable);
        EXPECT_EQ(r.starsLit, c.starsLit);
    }
    ASSERT_TRUE(claim(8));
    EXPECT_EQ(saved(keys::gold), 2000);
    EXPECT_EQ(saved(keys::ACH_Reach20COL), 1);
    Row r = row(8);
    EXPECT_EQ(r.starsLit, 3);
    EXPECT_FALSE(r.claimable);
    EXPECT_EQ(r.status, "1");
    EXPECT_EQ(r.reward, "");
    EXPECT_EQ(goldLabel(), "Gold 2000");
    // Collected is final: another claim, on purpose or not, pays nothing; so does one not earned.
    controller(8).claimReward();
    controller(9).claimReward();
    controller(7).claimReward();
    EXPECT_EQ(saved(keys::gold), 2000);
    // A refused claim must not set the collected flag either, because a row marked collected
    // offers no reward even once it is earned.
    EXPECT_EQ(saved(keys::ACH_FinishBeforeSpawnCOL), 0);
}

TEST_F(AchievementsTest, BadSavedValuesAreReplacedLoggedAndNeverOverflow) {
    // Leaves room for only 50 more gold, so the first reward of 100 already goes past the limit.
    preset(keys::gold, kIntMax - 50);
    preset(keys::ACH_GamesVal, kIntMax);
    preset(keys::ACH_DeathsLevel, 9);
    preset(keys::ACH_DeathsVal, 30);
    preset(keys::ACH_KillsVal, -4);
    preset(keys::ACH_KillBlob, 7);
    preset(keys::ACH_Reach20, -2);
    // Stores a float under a key that is read as an integer, to test a wrong type as well as a
    // wrong range.
    shell.world.prefs().setFloat(keys::ACH_TouchVal, 12.5f);
    // Must exist before open(), so that warnings logged while the rows first read their values are
    // captured.
    engine::LogCapture log(shell.world.log());
    open();
    EXPECT_EQ(row(1).status, "2147483647 / 5");
    EXPECT_EQ(row(2).status, "30");
    EXPECT_EQ(row(2).starsLit, 3);
    EXPECT_FALSE(row(2).claimable);
    EXPECT_EQ(row(3).status, "0 / 25");
    EXPECT_EQ(row(4).status, "0 / 100");
    EXPECT_EQ(row(9).status, "1");
    EXPECT_TRUE(row(9).claimable);
    EXPECT_EQ(row(8).status, "0");
    // The allowed range depends on the kind of value: 0 to 5 for levels, 0 to 1 for flags, and up
    // to the 32-bit limit for counters. Out-of-range values move to the nearest end, while a wrong
    // type reads as 0.
    for (const char* line :
         {"Saved value of \"ACH_DeathsLevel\" was 9, outside 0 to 5; read as 5",
          "Saved value of \"ACH_KillsVal\" was -4, outside 0 to 2147483647; read as 0",
          "Saved value of \"ACH_KillBlob\" was 7, outside 0 to 1; read as 1",
          "Saved value of \"ACH_Reach20\" was -2, outside 0 to 1; read as 0",
          "Saved value of \"ACH_TouchVal\" is not a whole number; read as 0"})
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, line)) << line;

    // Gold stops at the 32-bit limit instead of wrapping.
    ASSERT_TRUE(claim(1));
    // This claim starts with gold already at the limit, so its whole 5000 is cut off.
    ASSERT_TRUE(claim(9));
    EXPECT_EQ(saved(keys::gold), kIntMax);
    EXPECT_EQ(goldLabel(), "Gold 2147483647");
    // The claim still moved the row on to its next target, although only part of the reward
    // fitted.
    EXPECT_EQ(row(1).status, "2147483647 / 10");
}

TEST_F(AchievementsTest, TheBackButtonSavesAndReturnsToTheTitle) {
    preset(keys::ACH_GamesVal, 5);
    open();
    ASSERT_TRUE(claim(1));
    ASSERT_TRUE(shell.press("Achievements Back Button"));
    shell.runner.runFrames(1);
    EXPECT_EQ(shell.world.activeSceneIndex(), vantor::sceneIndex::title);
    // Reads the preferences afresh, so the 100 gold must have been saved and not just held by the
    // running world.
    EXPECT_EQ(shell.reopen()->getInt(keys::gold), 100);
}

TEST_F(AchievementsTest, CountersFromAGamePlayedByTheBotReachTheRows) {
    vantor::SimulationResult result;
    {
        // The session lives in an inner scope, so it is destroyed before the preferences are
        // reopened below.
        vantor::SimulationSettings settings;
        settings.bot = true;
        settings.seed = 7;
        settings.seconds = 600;
        // The session shares the fixture's data directory, which is how shell.reopen() finds what
        // the game saved.
        settings.dataDir = shell.dir.path();
        vantor::SimulationSession session(settings);
        result = session.run();
    }
    ASSERT_TRUE(result.gameEnded);
    ASSERT_TRUE(result.saved);
    // Replaces the preferences the world held from before the game. This has to come before the
    // saved() calls and open(), which would otherwise see the old values.
    shell.world.usePreferences(shell.reopen());
    const std::int32_t touches = saved(keys::ACH_TouchVal);
    const std::int32_t kills = saved(keys::ACH_KillsVal);
    open();
    EXPECT_EQ(row(1).status, "1 / 5");
    EXPECT_EQ(row(2).status, std::to_string(result.deaths) + " / 20");
    // The touch counter is checked against a lower bound, since the result reports blocks coloured
    // and not touches. Deaths and gold are compared exactly with the result.
    EXPECT_GE(touches, result.blocksColoured);
    EXPECT_GT(touches, 0);
    EXPECT_EQ(row(4).status, std::to_string(touches) + " / 100");
    EXPECT_EQ(row(3).status, std::to_string(kills) + " / 25");
    EXPECT_EQ(goldLabel(), "Gold " + std::to_string(result.goldSaved));
}

}  // namespace
