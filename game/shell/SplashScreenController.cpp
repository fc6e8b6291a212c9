#include "game/shell/SplashScreenController.h"

#include "engine/Guarded.h"
#include "engine/Input.h"
#include "engine/World.h"
#include "game/shell/SceneIndex.h"

namespace vantor {

void SplashScreenController::onCreate() {
    // Deliberately at error level: a progress line kept where log readers look for it (see
    // ARCHITECTURE.md, "Names and log levels").
    world().log().error("Splash Scene loaded");
    if (VideoPlayer* player = videoPlayer.get()) {
        subscription_ = player->addEndListener(
            engine::guarded(*this, [](SplashScreenController& splash) { splash.GoToStart(); }));
    }
}

void SplashScreenController::onFrame() {
    const engine::Input& input = world().input();
    bool tapped = false;
    for (const engine::Touch& touch : input.touches())
        tapped = tapped || touch.phase == engine::TouchPhase::Began;
    if (tapped || input.anyKeyPressed()) GoToStart();
}

void SplashScreenController::onDestroy() {
    if (VideoPlayer* player = videoPlayer.get()) player->removeEndListener(subscription_);
}

void SplashScreenController::GoToStart() {
    if (leaving_) return;
    leaving_ = true;
    // Deliberately at error level: a progress line kept where log readers look for it (see
    // ARCHITECTURE.md, "Names and log levels").
    world().log().error("Splash Scene about to unload");
    world().loadScene(sceneIndex::title);
}

}  // namespace vantor
