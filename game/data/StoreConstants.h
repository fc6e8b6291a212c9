#pragma once
// The fixed economy of the store: the gold price of every upgrade level, the drop rate each
// level gives its item, and the names and descriptions of the abilities. Class-wide, read-only.
// The named prices and rates are gathered into one row per kind in PowerUpKinds; the lookups
// below read those rows.

#include <array>
#include <optional>

namespace vantor {

class StoreConstants {
public:
    StoreConstants() = delete;

    // The upgradeable kinds, in the order of the store's rows.
    enum class powerUpType {
        gold = 0,
        doublePoints = 1,
        freeze = 2,
        invincibility = 3,
        nuke = 4,
        bot = 5,
        lives = 6,
        fireRate = 7,
        rapidFire = 8,
    };
    static constexpr int powerUpTypeCount = 9;

    // Gold price of each level, named after the level it buys.
    static constexpr int dpUp2 = 1000, dpUp3 = 2500, dpUp4 = 5000, dpUp5 = 10000;
    static constexpr int invUp2 = 5000, invUp3 = 7500, invUp4 = 10000, invUp5 = 15000;
    static constexpr int rfUp2 = 1000, rfUp3 = 2500, rfUp4 = 5000, rfUp5 = 10000;
    static constexpr int goldUp2 = 1000, goldUp3 = 2500, goldUp4 = 5000, goldUp5 = 10000;
    static constexpr int freezeUp2 = 5000, freezeUp3 = 7500, freezeUp4 = 10000, freezeUp5 = 15000;
    static constexpr int botUp1 = 10000, botUp2 = 15000, botUp3 = 20000, botUp4 = 30000,
                         botUp5 = 50000;
    static constexpr int livesUp4 = 5000, livesUp5 = 7500, livesUp6 = 10000, livesUp7 = 15000,
                         livesUp8 = 20000, livesUp9 = 30000, livesUp10 = 50000;
    static constexpr int frUp2 = 1000, frUp3 = 2500, frUp4 = 5000, frUp5 = 7500, frUp6 = 10000,
                         frUp7 = 15000, frUp8 = 20000, frUp9 = 30000, frUp10 = 50000;
    static constexpr int nukeUp2 = 7500, nukeUp3 = 10000, nukeUp4 = 15000, nukeUp5 = 25000;

    static constexpr std::array<int, 4> dpCost{dpUp2, dpUp3, dpUp4, dpUp5};
    static constexpr std::array<int, 4> invCost{invUp2, invUp3, invUp4, invUp5};
    static constexpr std::array<int, 4> rapidFireCost{rfUp2, rfUp3, rfUp4, rfUp5};
    static constexpr std::array<int, 4> goldCost{goldUp2, goldUp3, goldUp4, goldUp5};
    static constexpr std::array<int, 4> freezeCost{freezeUp2, freezeUp3, freezeUp4, freezeUp5};
    static constexpr std::array<int, 5> botCost{botUp1, botUp2, botUp3, botUp4, botUp5};
    static constexpr std::array<int, 7> livesCost{livesUp4, livesUp5, livesUp6, livesUp7,
                                                  livesUp8, livesUp9, livesUp10};
    static constexpr std::array<int, 9> fireRateCost{frUp2, frUp3, frUp4, frUp5, frUp6,
                                                     frUp7, frUp8, frUp9, frUp10};
    static constexpr std::array<int, 4> nukeCost{nukeUp2, nukeUp3, nukeUp4, nukeUp5};

    // Drop rates (whole percentages) that a level gives its item's drop-rate key.
    static constexpr int goldSR2 = 7, goldSR3 = 10, goldSR4 = 12, goldSR5 = 15;
    static constexpr int dpSR2 = 7, dpSR3 = 10, dpSR4 = 12, dpSR5 = 15;
    static constexpr int freezeSR2 = 5, freezeSR3 = 7, freezeSR4 = 9, freezeSR5 = 10;
    static constexpr int invSR2 = 6, invSR3 = 10, invSR4 = 12, invSR5 = 15;
    static constexpr int nukeSR2 = 5, nukeSR3 = 7, nukeSR4 = 9, nukeSR5 = 10;
    static constexpr int botSR1 = 3, botSR2 = 5, botSR3 = 7, botSR4 = 9, botSR5 = 10;
    static constexpr int rfSR2 = 7, rfSR3 = 8, rfSR4 = 9, rfSR5 = 10;

    // Ability names (also their preference keys) and store descriptions, by ability index.
    static constexpr std::array<const char*, 7> purchaseTextsAbilities{
        "Lone Ranger", "Mr.Sandman",  "Poisoner",  "Cannibal",
        "Boom Squad",  "Midas Touch", "Teleporter"};
    static constexpr std::array<const char*, 7> flavorTextsAbilities{
        "On a color completion, chance of an enemy dying",
        "Chance of enemies spawning slower",
        "Chance of enemies spawning weaker",
        "Chance of killing an enemy restoring a heart",
        "Chance of triggering a nuke on enemy kill",
        "Double gold",
        "A portal exists in bottom corners, allowing you to teleport to the top, arcade style"};
    static constexpr int abilityPrismCost = 50;

    // The preference key that holds a kind's level.
    static const char* levelKey(powerUpType kind);
    // The drop-rate key a kind's level sets, or nullptr (lives and fire rate have none).
    static const char* dropRateKey(powerUpType kind);
    static int firstLevel(powerUpType kind);
    static int maxLevel(powerUpType kind);
    // Gold price of the level after `currentLevel`; none at the maximum or outside the range.
    static std::optional<int> nextLevelPrice(powerUpType kind, int currentLevel);
    // The drop rate written when `level` is reached; none for kinds and levels that write none.
    static std::optional<int> dropRateAtLevel(powerUpType kind, int level);
};

}  // namespace vantor
