#pragma once
// One day of the daily-reward calendar, as the controller hands it to the day's item.

#include <functional>

#include "engine/Sprite.h"
#include "engine/WallClock.h"
#include "game/economy/RewardType.h"

namespace vantor {

struct DailyRewardData {
    int Day = 0;           // the streak day number shown
    int RewardAmount = 0;  // what the day pays
    RewardType CurrentRewardType = RewardType::gold;
    bool Claimable = false;        // can be claimed now
    bool IsNextClaimable = false;  // the day the streak is at (claimable now or next)
    engine::SpriteRef RewardSprite;
    std::function<void()> OnClaimComplete;  // called after a claim
    engine::UtcTime NextClaimTime{};        // when the next day becomes claimable
};

}  // namespace vantor
