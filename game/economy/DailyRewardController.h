#pragma once
// The daily-reward calendar. A streak starts at an instant; in each following 24-hour period one
// day can be claimed, day after day, seven days to a week, and every week pays its number times
// the first week's rewards. A day missed breaks the streak and a new one starts. The state lives
// in "dailyStreakStart" and "lastStreakAwarded"; the panel shows one week of day items.

#include <array>
#include <vector>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Subscription.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "engine/WallClock.h"
#include "game/economy/RewardType.h"

namespace vantor {

class DailyRewardController : public engine::Component {
public:
    // Set by the scene.
    engine::Ref<engine::Object> dailyRewardHolder;   // the panel
    engine::Ref<engine::Object> weeklyObjectHolder;  // the parent of the seven day items
    // One day item with its DailyRewardItem; copies are made from it, so nothing of it shows.
    engine::TemplateRef rewardItemTemplate;
    engine::Ref<engine::Text> multiplierText;
    engine::SpriteRef goldSprite, prismSprite;
    engine::Ref<engine::Button> dailyRewardButton;  // opens the panel (subscribed by its hosts)
    engine::Ref<engine::Button> closeButton;        // may be absent
    // The notice shown after a claim; part of the panel, so it outlives the rebuilt items.
    engine::Ref<engine::Object> claimSuccessObject;
    float itemSpacing = 16;  // canvas units between two day items, top to bottom

    std::vector<engine::Ref<engine::Object>> rewardItemObjects;

    static constexpr int NUM_DAYS = 7;
    static constexpr std::array<int, NUM_DAYS> defaultRewards{100, 500, 1000, 1750, 2500, 5000, 10};
    static constexpr std::array<RewardType, NUM_DAYS> defaultRewardTypes{
        RewardType::gold, RewardType::gold, RewardType::gold, RewardType::gold,
        RewardType::gold, RewardType::gold, RewardType::prism};

    int weeklyMultiplier = 1;
    int claimableIndex = -1;
    int currentIndex = -1;
    engine::UtcTime nextClaimTime{};

    // Works out the streak (repairing or restarting it); with `display`, shows the panel too.
    void FetchDailyRewardInfo(bool display);
    engine::Button* DailyRewardButton() const { return dailyRewardButton.get(); }

    void DisplayDailyRewards();
    void RestartDailyBonus();
    void ReFetch() { FetchDailyRewardInfo(true); }
    void CloseDailyRewards();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    engine::Subscription close_;
};

}  // namespace vantor
