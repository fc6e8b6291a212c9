#include "game/shell/musicTextChanger.h"

#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "game/data/PrefKeys.h"
#include "game/data/SavedData.h"

namespace vantor {

namespace {

// The first image on the object itself or, failing that, on its nearest ancestor with one.
engine::Image* nearestImage(engine::Object& object) {
    for (engine::Object* o = &object; o; o = o->transform().parent())
        if (auto* image = o->get<engine::Image>()) return image;
    return nullptr;
}

}  // namespace

void musicTextChanger::onStart() {
    source = nearestImage(object());
    // The caption: on the button's own object, or the caption child a built button carries.
    musicText = object().getInChildren<engine::Text>();
    show(savedData::soundOn(world().prefs()));
}

void musicTextChanger::changeMusic() {
    show(!music);
    world().prefs().setInt(keys::volume, music ? 1 : 0);
}

void musicTextChanger::show(bool on) {
    music = on;
    if (engine::Text* text = musicText.get()) text->text = on ? onText : offText;
    if (engine::Image* image = source.get()) image->sprite = on ? onImage : offImage;
}

}  // namespace vantor
