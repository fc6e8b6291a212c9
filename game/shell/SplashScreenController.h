#pragma once
// The splash scene's controller: when the splash clip reaches its end it opens the title scene.

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/shell/VideoPlayer.h"

namespace vantor {

class SplashScreenController : public engine::Component {
public:
    engine::Ref<VideoPlayer> videoPlayer;  // set by the scene

    void GoToStart();

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    int subscription_ = 0;
};

}  // namespace vantor
