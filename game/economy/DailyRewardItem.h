#pragma once
// One day of the daily-reward calendar: its number (or "Today"), what it pays, a claim button
// while it can be claimed and a countdown while it is the next day to come; greyed when the
// streak is not at it.

#include <string>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Subscription.h"
#include "engine/Text.h"
#include "engine/WallClock.h"
#include "game/economy/DailyRewardData.h"

namespace vantor {

class DailyRewardItem : public engine::Component {
public:
    // Set by the item template.
    engine::Ref<engine::Text> dayText, rewardAmountText, availableAtText;
    engine::Ref<engine::Image> rewardImage;
    engine::Ref<engine::Button> claimButton;
    engine::Ref<engine::Image> grayGradient;
    engine::Ref<engine::Object> claimSuccessObject;  // the notice shown after a claim

    DailyRewardData rewardData;
    static constexpr const char* AVAILABLE_PREFIX = "Available in: ";

    void Initialize(DailyRewardData data);
    // Pays the day once, while it is claimable.
    void OnClaim();
    void ShowClaimPopup();

    // The countdown's text for the time left: whole hours (past 24 when the wait is longer
    // than a day), minutes and seconds, never below 00:00:00.
    static std::string countdownText(engine::UtcTicks left);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    engine::Routine countdown();

    engine::Subscription claim_;
    bool paid_ = false;
};

}  // namespace vantor
