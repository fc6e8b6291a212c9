#pragma once
// Carries the chosen game mode from the title menu into the game scene. One live holder per
// world for the whole run of the app (titleMenuDataSender::Instance(world)): it survives scene
// changes, and a copy made when its scene is entered again destroys itself at once.

#include "engine/Component.h"
#include "engine/SingleInstance.h"
#include "game/shell/GameMode.h"

namespace vantor {

class titleMenuDataSender : public engine::Component,
                            public engine::SingleInstance<titleMenuDataSender> {
public:
    GameMode currentGameMode = GameMode::defaultMode;

protected:
    void onCreate() override;
};

}  // namespace vantor
