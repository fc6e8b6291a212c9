/*
 * Copies the sound switch into the audio source's mute flag, rereading the preference only when
 * the store's revision differs from the one last seen.
 */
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
    auto* source = get<engine::AudioSource>();
    if (!source) return;
    const engine::PreferenceStore& prefs = world().prefs();
    if (readAt_ != prefs.revision()) {
        soundOn_ = savedData::soundOn(prefs);
        readAt_ = prefs.revision();
    }
    // Written on every call, even when nothing was reread.
    source->mute = !soundOn_;
}

}  // namespace vantor
