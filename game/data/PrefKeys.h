#pragma once
// Every key of the preference store, with the kind of value it holds. Keys are case-sensitive
// and some contain blanks or a full stop; each is always written and read with its one kind.

#include <array>
#include <string_view>

namespace vantor {

enum class PrefKind { Int, Float, String };

// The sensible values of a key. Saved data is outside input: a value outside its range is
// repaired when the store is opened and clamped on every read.
enum class PrefRange {
    // Every value of the kind. Flags are tested against 1 and any other value means "no".
    Any,
    // "firstGame": 1 once the first-run set-up has run; any other value runs it again, over
    // whatever the store holds. Stored values are left as they are (a copy of the file is kept
    // before such a set-up); a value typed for it must be 1.
    FirstRunMark,
    NonNegative,   // currencies, records, counters: 0 up to the 32-bit limit
    UpgradeLevel,  // the store's level table of the kind whose level the key holds
    Lives,         // lives at the start of a game: 1 up to the top of the lives table
    ClaimLevel,    // achievement reward levels claimed: 0 to 5
    Percent,       // drop rates: 0 to 100
    Multiplier,    // the score multiplier of double points: 1 to 100
    VideoCount,    // rewarded videos in the current window: 0 to 5
};

struct PrefKeyInfo {
    std::string_view name;
    PrefKind kind;
    PrefRange range = PrefRange::Any;
};

namespace keys {

// Currencies, records and lives.
inline constexpr const char* gold = "gold";
inline constexpr const char* prisms = "prisms";
inline constexpr const char* highScore = "highScore";
inline constexpr const char* highLevel = "highLevel";
inline constexpr const char* lives = "lives";

// Upgrade levels.
inline constexpr const char* goldLv = "goldLv";
inline constexpr const char* dpLv = "dpLv";
inline constexpr const char* freezeLv = "freezeLv";
inline constexpr const char* invLv = "invLv";
inline constexpr const char* nukeLv = "nukeLv";
inline constexpr const char* botLv = "botLv";
inline constexpr const char* frLv = "frLv";
inline constexpr const char* rfLv = "rfLv";

// Item drop rates, whole percentages.
inline constexpr const char* multiplierSpawnRate = "multiplierSpawnRate";
inline constexpr const char* rapidSpawnRate = "rapidSpawnRate";
inline constexpr const char* nukeSpawnRate = "nukeSpawnRate";
inline constexpr const char* freezeSpawnRate = "freezeSpawnRate";
inline constexpr const char* goldSpawnRate = "goldSpawnRate";
inline constexpr const char* invSpawnRate = "invSpawnRate";
inline constexpr const char* botSpawnRate = "botSpawnRate";

// Other game values.
inline constexpr const char* multiplier = "multiplier";
inline constexpr const char* fireRate = "fireRate";            // float
inline constexpr const char* multiplierDur = "multiplierDur";  // float
inline constexpr const char* rapidDur = "rapidDur";            // float
inline constexpr const char* goldDur = "goldDur";              // float

// Abilities: the names are the keys; 1 means owned.
inline constexpr const char* LoneRanger = "Lone Ranger";
inline constexpr const char* MrSandman = "Mr.Sandman";
inline constexpr const char* Poisoner = "Poisoner";
inline constexpr const char* Cannibal = "Cannibal";
inline constexpr const char* BoomSquad = "Boom Squad";
inline constexpr const char* MidasTouch = "Midas Touch";
inline constexpr const char* Teleporter = "Teleporter";

// Achievement counters (only grow) and claimed reward levels.
inline constexpr const char* ACH_GamesVal = "ACH_GamesVal";
inline constexpr const char* ACH_GamesLevel = "ACH_GamesLevel";
inline constexpr const char* ACH_DeathsVal = "ACH_DeathsVal";
inline constexpr const char* ACH_DeathsLevel = "ACH_DeathsLevel";
inline constexpr const char* ACH_KillsVal = "ACH_KillsVal";
inline constexpr const char* ACH_KillsLevel = "ACH_KillsLevel";
inline constexpr const char* ACH_TouchVal = "ACH_TouchVal";
inline constexpr const char* ACH_TouchLevel = "ACH_TouchLevel";
inline constexpr const char* ACH_RobVal = "ACH_RobVal";
inline constexpr const char* ACH_RobLevel = "ACH_RobLevel";
inline constexpr const char* ACH_AirstrikeVal = "ACH_AirstrikeVal";
inline constexpr const char* ACH_AirstrikeLevel = "ACH_AirstrikeLevel";

// One-shot achievements: earned flags and their collected flags.
inline constexpr const char* ACH_FinishBeforeSpawn = "ACH_FinishBeforeSpawn";
inline constexpr const char* ACH_FinishBeforeSpawnCOL = "ACH_FinishBeforeSpawnCOL";
inline constexpr const char* ACH_Reach20 = "ACH_Reach20";
inline constexpr const char* ACH_Reach20COL = "ACH_Reach20COL";
inline constexpr const char* ACH_KillBlob = "ACH_KillBlob";
inline constexpr const char* ACH_KillBlobCOL = "ACH_KillBlobCOL";
inline constexpr const char* ACH_Reach15NoLose = "ACH_Reach15NoLose";
inline constexpr const char* ACH_Reach15NoLoseCOL = "ACH_Reach15NoLoseCOL";

// Progress, settings and identity.
inline constexpr const char* firstGame = "firstGame";
inline constexpr const char* tutComplete = "tutComplete";
// Default on read 1: a missing key means no in-game tutorial.
inline constexpr const char* TutorialStep = "TutorialStep";
inline constexpr const char* volume = "volume";
inline constexpr const char* username = "username";                        // string
inline constexpr const char* usernameSet = "usernameSet";                  // default on read 0
inline constexpr const char* accountModifierCode = "accountModifierCode";  // string

// Timed rewards; instants are ISO 8601 texts in UTC.
inline constexpr const char* dailyStreakStart = "dailyStreakStart";    // string
inline constexpr const char* lastStreakAwarded = "lastStreakAwarded";  // string
inline constexpr const char* NumVids = "NumVids";
inline constexpr const char* lastVidWatchTime = "lastVidWatchTime";  // string

}  // namespace keys

// The one list of keys with their kinds.
inline constexpr auto allPrefKeys = std::to_array<PrefKeyInfo>({
    {keys::gold, PrefKind::Int, PrefRange::NonNegative},
    {keys::prisms, PrefKind::Int, PrefRange::NonNegative},
    {keys::highScore, PrefKind::Int, PrefRange::NonNegative},
    {keys::highLevel, PrefKind::Int, PrefRange::NonNegative},
    {keys::lives, PrefKind::Int, PrefRange::Lives},
    {keys::goldLv, PrefKind::Int, PrefRange::UpgradeLevel},
    {keys::dpLv, PrefKind::Int, PrefRange::UpgradeLevel},
    {keys::freezeLv, PrefKind::Int, PrefRange::UpgradeLevel},
    {keys::invLv, PrefKind::Int, PrefRange::UpgradeLevel},
    {keys::nukeLv, PrefKind::Int, PrefRange::UpgradeLevel},
    {keys::botLv, PrefKind::Int, PrefRange::UpgradeLevel},
    {keys::frLv, PrefKind::Int, PrefRange::UpgradeLevel},
    {keys::rfLv, PrefKind::Int, PrefRange::UpgradeLevel},
    {keys::multiplierSpawnRate, PrefKind::Int, PrefRange::Percent},
    {keys::rapidSpawnRate, PrefKind::Int, PrefRange::Percent},
    {keys::nukeSpawnRate, PrefKind::Int, PrefRange::Percent},
    {keys::freezeSpawnRate, PrefKind::Int, PrefRange::Percent},
    {keys::goldSpawnRate, PrefKind::Int, PrefRange::Percent},
    {keys::invSpawnRate, PrefKind::Int, PrefRange::Percent},
    {keys::botSpawnRate, PrefKind::Int, PrefRange::Percent},
    {keys::multiplier, PrefKind::Int, PrefRange::Multiplier},
    {keys::fireRate, PrefKind::Float, PrefRange::NonNegative},
    {keys::multiplierDur, PrefKind::Float, PrefRange::NonNegative},
    {keys::rapidDur, PrefKind::Float, PrefRange::NonNegative},
    {keys::goldDur, PrefKind::Float, PrefRange::NonNegative},
    {keys::LoneRanger, PrefKind::Int},
    {keys::MrSandman, PrefKind::Int},
    {keys::Poisoner, PrefKind::Int},
    {keys::Cannibal, PrefKind::Int},
    {keys::BoomSquad, PrefKind::Int},
    {keys::MidasTouch, PrefKind::Int},
    {keys::Teleporter, PrefKind::Int},
    {keys::ACH_GamesVal, PrefKind::Int, PrefRange::NonNegative},
    {keys::ACH_GamesLevel, PrefKind::Int, PrefRange::ClaimLevel},
    {keys::ACH_DeathsVal, PrefKind::Int, PrefRange::NonNegative},
    {keys::ACH_DeathsLevel, PrefKind::Int, PrefRange::ClaimLevel},
    {keys::ACH_KillsVal, PrefKind::Int, PrefRange::NonNegative},
    {keys::ACH_KillsLevel, PrefKind::Int, PrefRange::ClaimLevel},
    {keys::ACH_TouchVal, PrefKind::Int, PrefRange::NonNegative},
    {keys::ACH_TouchLevel, PrefKind::Int, PrefRange::ClaimLevel},
    {keys::ACH_RobVal, PrefKind::Int, PrefRange::NonNegative},
    {keys::ACH_RobLevel, PrefKind::Int, PrefRange::ClaimLevel},
    {keys::ACH_AirstrikeVal, PrefKind::Int, PrefRange::NonNegative},
    {keys::ACH_AirstrikeLevel, PrefKind::Int, PrefRange::ClaimLevel},
    {keys::ACH_FinishBeforeSpawn, PrefKind::Int},
    {keys::ACH_FinishBeforeSpawnCOL, PrefKind::Int},
    {keys::ACH_Reach20, PrefKind::Int},
    {keys::ACH_Reach20COL, PrefKind::Int},
    {keys::ACH_KillBlob, PrefKind::Int},
    {keys::ACH_KillBlobCOL, PrefKind::Int},
    {keys::ACH_Reach15NoLose, PrefKind::Int},
    {keys::ACH_Reach15NoLoseCOL, PrefKind::Int},
    {keys::firstGame, PrefKind::Int, PrefRange::FirstRunMark},
    {keys::tutComplete, PrefKind::Int},
    {keys::TutorialStep, PrefKind::Int},
    {keys::volume, PrefKind::Int},
    {keys::username, PrefKind::String},
    {keys::usernameSet, PrefKind::Int},
    {keys::accountModifierCode, PrefKind::String},
    {keys::dailyStreakStart, PrefKind::String},
    {keys::lastStreakAwarded, PrefKind::String},
    {keys::NumVids, PrefKind::Int, PrefRange::VideoCount},
    {keys::lastVidWatchTime, PrefKind::String},
});

}  // namespace vantor
