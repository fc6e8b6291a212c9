#pragma once
// The music toggle button: shows whether music is on, with a caption and a picture, and flips
// the sound switch ("volume") when pressed. It follows the switch every frame, as the mute
// followers do, so it shows what the player hears even when the switch is first written after
// it was enabled (the title's first-run set-up). The store is not saved here: the next scene
// load saves it, and so does the app on exit.

#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

namespace vantor {

class musicTextChanger : public engine::Component {
public:
    static constexpr const char* onText = "Music is On";
    static constexpr const char* offText = "Music is Off";

    bool music = false;
    engine::Ref<engine::Text> musicText;
    engine::SpriteRef onImage, offImage;  // set by the scene
    engine::Ref<engine::Image> source;

    void changeMusic();

protected:
    void onEnable() override;
    void onFrame() override;

private:
    void show(bool on);
    bool enabledOnce_ = false;
};

}  // namespace vantor
