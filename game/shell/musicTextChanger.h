#pragma once
// The music toggle button: shows whether music is on, with a caption and a picture, and flips
// the sound switch ("volume") when pressed. It reads the switch once, before its first frame:
// after the title's first-run set-up has written it (that set-up runs as the title starts, and
// the title's controller is made before the toggle), and never again, so a change made
// elsewhere in the scene (a data reset) leaves the button as it is. The store is not saved
// here: the next scene load saves it, and so does the app on exit.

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
    void onStart() override;

private:
    void show(bool on);
};

}  // namespace vantor
