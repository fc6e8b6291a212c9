#include "game/shell/startMenuController.h"

#include "engine/World.h"
#include "game/data/FirstRunSetup.h"
#include "game/economy/DailyRewardController.h"

namespace vantor {

void startMenuController::onCreate() {
    // Deliberately at error level: a progress line kept where log readers look for it (see
    // ARCHITECTURE.md, "Names and log levels").
    world().log().error("Title Scene loaded");
    world().setTimeScale(1);
}

void startMenuController::onEnable() {
    if (!dailyRewardController) return;
    dailyRewardController->FetchDailyRewardInfo(false);
    rewardsClick_.subscribe(dailyRewardController->DailyRewardButton());
}

void startMenuController::onDisable() {
    rewardsClick_.unsubscribe();
}

void startMenuController::FetchRewards() {
    if (dailyRewardController) dailyRewardController->FetchDailyRewardInfo(true);
}

void startMenuController::onStart() {
    if (needsFirstRunSetup(world().prefs())) firstGame();
}

void startMenuController::firstGame() {
    firstRunSetup(world().prefs());
    isFirstGame = true;
}

}  // namespace vantor
