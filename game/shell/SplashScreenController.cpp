#include "game/shell/SplashScreenController.h"

#include "engine/World.h"
#include "game/shell/SceneIndex.h"

namespace vantor {

void SplashScreenController::onCreate() {
    // Deliberately at error level: a progress line kept where log readers look for it (see
    // ARCHITECTURE.md, "Names and log levels").
    world().log().error("Splash Scene loaded");
    if (VideoPlayer* player = videoPlayer.get()) {
        engine::Ref<SplashScreenController> self = this;
        subscription_ = player->addEndListener([self] {
            if (self) self->GoToStart();
        });
    }
}

void SplashScreenController::onDestroy() {
    if (VideoPlayer* player = videoPlayer.get()) player->removeEndListener(subscription_);
}

void SplashScreenController::GoToStart() {
    // Deliberately at error level: a progress line kept where log readers look for it (see
    // ARCHITECTURE.md, "Names and log levels").
    world().log().error("Splash Scene about to unload");
    world().loadScene(sceneIndex::title);
}

}  // namespace vantor
