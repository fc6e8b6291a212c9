#pragma once
// Keeps the audio source of its object muted while the sound switch ("volume") is off: checked
// when enabled and then every frame, so a change made with the music toggle is heard from the
// next frame on.

#include <cstdint>

#include "engine/Component.h"

namespace vantor {

class muteIfMuted : public engine::Component {
protected:
    void onEnable() override;
    void onFrame() override;

private:
    void follow();

    // The switch as last read, and the store's revision then: unchanged, no need to look again.
    bool soundOn_ = true;
    std::uint64_t readAt_ = 0;
};

}  // namespace vantor
