#pragma once
// The title menu's controller: it starts the clock again (a game left paused runs on) and runs
// the first-run set-up the first time the title opens on a fresh install or after a wipe, and
// keeps the daily-reward calendar's state current.

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/shell/ButtonSubscription.h"

namespace vantor {

class DailyRewardController;

class startMenuController : public engine::Component {
public:
    // True when this visit of the title scene ran the first-run set-up.
    bool isFirstGame = false;
    // The scene's daily-reward calendar, or none.
    engine::Ref<DailyRewardController> dailyRewardController;

    // Stores the first-run values of every saved key, "firstGame" 1 among them.
    void firstGame();
    // Shows the calendar (its button's click).
    void FetchRewards();

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onStart() override;

private:
    ButtonSubscription rewardsClick_{[this] { FetchRewards(); }};
};

}  // namespace vantor
