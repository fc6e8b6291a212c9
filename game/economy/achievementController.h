#pragma once
// One row of the achievements screen. Rows 1 to 6 follow a counter that play raises and pay at
// each of five targets, one level per claim; rows 7 to 10 pay once when play has set their
// earned flag. The row re-reads the saved values when it starts and after each claim.

#include <cstdint>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Text.h"

namespace vantor {

class achievementController : public engine::Component {
public:
    // The colour of a lit star; an unlit one keeps the colour the scene gave it.
    static constexpr engine::Color litStar{1, 1, 0.5f, 1};
    // The counter rows' reward levels.
    static constexpr int maxLevel = 5;

    int buttonNum = 0;  // set by the scene: 1 to 10
    engine::Ref<engine::Image> Star1;
    engine::Ref<engine::Image> Star2;
    engine::Ref<engine::Image> Star3;
    engine::Ref<engine::Image> filledRect;
    engine::Ref<engine::Button> ClaimReward;
    engine::Ref<engine::Text> achievementText;
    engine::Ref<engine::Text> rewardText;
    engine::Ref<engine::Text> statusText;
    engine::Ref<engine::Text> goldText;

    int achLvl = 0;
    int curAmount = 0;
    int amountToNext = 0;
    int reward = 0;
    int gold = 0;

    // The claim button's operation: pays the current reward into "gold".
    void claimReward();
    // Re-reads the saved values and shows them.
    void updateTextsnStuff();

protected:
    void onStart() override;

private:
    void refreshCounterRow();
    void refreshOneShotRow();
    // A saved value, read through the checked path; a value it had to replace is logged.
    std::int32_t readChecked(const char* key, std::int32_t low, std::int32_t high);
    void setPressable(bool pressable);
    void setFill(float fill);
    void lightStars(int count);
};

}  // namespace vantor
