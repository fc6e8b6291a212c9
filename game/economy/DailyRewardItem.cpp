/*
 * Shows one day of the calendar and pays it out. Initialize takes the controller's data and puts
 * the item in one of three states: claimable with a button, waiting with a countdown, or greyed. A
 * press runs OnClaim, which saves the claim time and adds the reward before ShowClaimPopup shows
 * the notice and calls back to the controller. That callback can destroy this item, so nothing may
 * follow it.
 */
#include "game/economy/DailyRewardItem.h"

#include <chrono>
#include <cstdio>
#include <utility>

#include "engine/World.h"
#include "game/data/PrefKeys.h"
#include "game/data/SavedData.h"
#include "game/data/StoredInstant.h"

namespace vantor {

namespace {

// "100 Gold", "10 Prisms".
std::string amountText(const DailyRewardData& data) {
    return std::to_string(data.RewardAmount) +
           (data.CurrentRewardType == RewardType::prism ? " Prisms" : " Gold");
}

}  // namespace

void DailyRewardItem::onEnable() {
    claim_ = engine::listenTo(claimButton.get(), [this] { OnClaim(); });
    stopRoutines();
}

void DailyRewardItem::onDisable() {
    claim_.reset();
    stopRoutines();
}

void DailyRewardItem::Initialize(DailyRewardData data) {
    rewardData = std::move(data);
    paid_ = false;
    // Ends a countdown left from earlier data, so that two never write the same label.
    stopRoutines();
    if (dayText)
        dayText->text = rewardData.Claimable ? "Today" : "Day " + std::to_string(rewardData.Day);
    if (rewardAmountText) rewardAmountText->text = amountText(rewardData);
    if (rewardImage) rewardImage->sprite = rewardData.RewardSprite;
    if (claimButton) claimButton->object().setActive(rewardData.Claimable);
    bool waiting = rewardData.IsNextClaimable && !rewardData.Claimable;
    if (availableAtText) availableAtText->object().setActive(waiting);
    if (waiting && availableAtText) startRoutine(countdown());
    // The current day stays ungreyed both while it waits and while it can be claimed.
    if (grayGradient) grayGradient->object().setActive(!rewardData.IsNextClaimable);
}

std::string DailyRewardItem::countdownText(engine::UtcTicks left) {
    using namespace std::chrono;
    // Whole seconds, rounded down: 90,061 seconds give 25:01:01.
    long long seconds =
        left > engine::UtcTicks::zero() ? duration_cast<std::chrono::seconds>(left).count() : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

// Refreshes the label each second until stopRoutines ends it. The time left is worked out anew
// from the clock on each pass, so waits that run long add no drift. At zero it goes on showing
// 00:00:00.
engine::Routine DailyRewardItem::countdown() {
    for (;;) {
        if (availableAtText)
            availableAtText->text = AVAILABLE_PREFIX + countdownText(rewardData.NextClaimTime -
                                                                     world().wallClock().now());
        co_await engine::waitSeconds(1);
    }
}

void DailyRewardItem::OnClaim() {
    // The panel is rebuilt after a claim; until then a second press pays nothing.
    if (!rewardData.Claimable || paid_) return;
    paid_ = true;
    engine::PreferenceStore& prefs = world().prefs();
    // Saved before the callback, because the controller's fetch reads this time to move the streak
    // on.
    prefs.setString(keys::lastStreakAwarded, storedInstant::format(world().wallClock().now()));
    savedData::addInt(prefs,
                      rewardData.CurrentRewardType == RewardType::prism ? keys::prisms : keys::gold,
                      rewardData.RewardAmount);
    ShowClaimPopup();
}

void DailyRewardItem::ShowClaimPopup() {
    if (claimSuccessObject) {
        // A notice with a label says what was paid.
        if (auto* label = claimSuccessObject->get<engine::Text>())
            label->text = "Claimed " + amountText(rewardData) + "!";
        claimSuccessObject->setActive(true);
    }
    // Last: the callback rebuilds the panel, this item among it.
    if (rewardData.OnClaimComplete) {
        // A copy on the stack: the callback may destroy this item along with rewardData, and the
        // function being run must outlive both.
        std::function<void()> done = rewardData.OnClaimComplete;
        done();
    }
}

}  // namespace vantor
