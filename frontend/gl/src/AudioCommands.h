#pragma once
// What every front end's sound output shares: the meaning of the world's queued audio commands
// and the volume a voice plays at. The outputs themselves (SDL_mixer, Web Audio) differ only in
// how they start and stop a voice.

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"

namespace engine {
class World;
}

namespace sdlfront {

// A sound output as the commands drive it: a source's play() starts its main voice (stopping the
// one before), its stop() stops that voice, and a one-shot starts a voice beside it.
class VoiceOutput {
public:
    virtual ~VoiceOutput() = default;

protected:
    // Takes the commands of every source, also on inactive objects (a source just switched off
    // gives its stop on the way out), and carries them out; an output that is not `open` drops
    // them.
    void takeCommands(engine::World& world, bool open);

    virtual void start(engine::AudioSource& source, const engine::AudioClipRef& clip,
                       float volumeScale, bool loop, bool main) = 0;
    virtual void stopMain(const engine::AudioSource& source) = 0;

private:
    void run(engine::AudioSource& source, const engine::AudioCommand& command);
};

// The volume a voice of `source` plays at now, 0..1: 0 while muted.
float mixedVolume(const engine::AudioSource& source, float volumeScale);

}  // namespace sdlfront
