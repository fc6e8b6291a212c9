#pragma once
// The splash scene's controller: when the splash clip reaches its end, or on a tap, click or
// key press before then, it opens the title scene.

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
    void onFrame() override;
    void onDestroy() override;

private:
    int subscription_ = 0;
    bool leaving_ = false;  // the title is on its way: a later tap or the clip's end does nothing
};

}  // namespace vantor
