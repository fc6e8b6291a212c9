#pragma once
// A burst or stream of particles, drawn by the front end from these settings and the time it
// has been playing (deterministic: no per-particle state lives here).

#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class ParticleEffect : public Component {
public:
    Color color{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    int count = 24;      // particles per burst (or per second when looping)
    float duration = 1;  // seconds of one burst
    float speed = 3;     // initial speed
    float size = 0.15f;  // world units
    float gravity = 4;   // downward acceleration
    bool loop = false;
    bool playOnStart = true;
    std::uint32_t seed = 1;  // spread pattern

    void play();
    void stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    // Game seconds since play(); the front end animates from it.
    float elapsed() const;

protected:
    void onStart() override {
        if (playOnStart) play();
    }
    void onFrame() override;

private:
    bool playing_ = false;
    float startedAt_ = 0;
};

}  // namespace engine
