#pragma once
// What every front end's sound output shares: taking the world's queued audio commands and the
// volume a voice plays at. The outputs themselves (SDL_mixer, Web Audio) differ.

#include <functional>

#include "engine/AudioSource.h"

namespace engine {
class World;
}

namespace sdlfront {

using AudioCommandSink = std::function<void(engine::AudioSource&, const engine::AudioCommand&)>;

// Takes the commands of every source, also on inactive objects (a source just switched off
// gives its stop on the way out), and hands each to `run`; with no `run` they are dropped.
void takeAudioCommands(engine::World& world, const AudioCommandSink& run);

// The volume a voice of `source` plays at now, 0..1: 0 while muted.
float mixedVolume(const engine::AudioSource& source, float volumeScale);

}  // namespace sdlfront
