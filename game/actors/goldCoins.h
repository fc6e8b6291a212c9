#pragma once
// The gold-coins pickup: the character's touch pays the gold of the saved "goldLv" through the
// game controller, plays the pick-up sound on the shared "audio" source and removes the coins.

#include "engine/AudioClip.h"
#include "engine/Component.h"

namespace vantor {

class goldCoins : public engine::Component {
public:
    // --- set by the scene ---
    engine::AudioClipRef collect;  // the pick-up sound

    // Gold for a gold level: 100 a level up to 4, 1000 at 5, nothing for any other value.
    static int goldFor(int goldLv);

protected:
    void onTriggerBegin(engine::Object& other) override;
};

}  // namespace vantor
