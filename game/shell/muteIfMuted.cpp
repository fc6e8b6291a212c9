#include "game/shell/muteIfMuted.h"

#include "engine/AudioSource.h"
#include "engine/World.h"
#include "game/data/PrefKeys.h"
#include "game/data/SavedData.h"

namespace vantor {

void muteIfMuted::onEnable() {
    follow();
}

void muteIfMuted::onFrame() {
    follow();
}

void muteIfMuted::follow() {
    if (auto* source = get<engine::AudioSource>())
        source->mute = !savedData::soundOn(world().prefs());
}

}  // namespace vantor
