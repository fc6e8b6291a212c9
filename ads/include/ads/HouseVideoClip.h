#pragma once
// The house video on screen: a full-screen canvas with an animated picture of the game, a
// countdown to the reward and, once the skip time has passed, a "Skip" button. It advances on
// real time, so a paused game or a scene change does not stop it, and it ends once: finished
// at the clip's length, skipped by the button, or failed when it is destroyed before either.

#include <functional>
#include <vector>

#include "ads/RewardedVideoService.h"
#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Text.h"
#include "engine/UiRect.h"

namespace ads {

class HouseVideoClip : public engine::Component {
public:
    float clipSeconds = 15;
    float skipAfterSeconds = 5;
    // Hears the one result of the clip.
    std::function<void(ShowResult)> onEnd;

    // Set by the builder.
    engine::Ref<engine::Text> countdown;
    engine::Ref<engine::Object> skip;
    engine::Ref<engine::UiRect> hopper;
    engine::Ref<engine::UiRect> coin;
    std::vector<engine::Ref<engine::Image>> blocks;

    float elapsed() const { return elapsed_; }
    bool ended() const { return ended_; }
    // The skip control's press; ignored before the skip time.
    void skipPressed();

    // Builds the clip's canvas and objects in `world`, kept across scene changes.
    static HouseVideoClip& build(engine::World& world, int sortOrder, float clipSeconds,
                                 float skipAfterSeconds);

protected:
    void onFrame() override;
    void onDestroy() override;

private:
    void animate();
    void end(ShowResult result);

    float elapsed_ = 0;
    bool ended_ = false;
};

}  // namespace ads
