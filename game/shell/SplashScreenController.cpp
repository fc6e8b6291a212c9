#include "game/shell/SplashScreenController.h"

#include "engine/World.h"
#include "game/shell/SceneIndex.h"

namespace vantor {

void SplashScreenController::onCreate() {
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
    world().log().error("Splash Scene about to unload");
    world().loadScene(sceneIndex::title);
}

}  // namespace vantor
