#include "game/shell/muteIfMuted.h"

#include "engine/AudioSource.h"
#include "engine/World.h"
#include "game/data/PrefKeys.h"

namespace vantor {

void muteIfMuted::onEnable() {
    follow();
}

void muteIfMuted::onFrame() {
    follow();
}

void muteIfMuted::follow() {
    if (auto* source = get<engine::AudioSource>())
        source->mute = world().prefs().getInt(keys::volume) == 0;
}

}  // namespace vantor
