#pragma once
// Sound effects and the music track, synthesised in code once and shared.

#include <future>

#include "engine/AudioClip.h"

namespace vantor::assets {

enum class Sound { Hop, Shot, EnemyHop, EnemyDeath, PlayerDeath, Pickup, LevelUp, Blast, Click };

engine::AudioClipRef sound(Sound which);
engine::AudioClipRef musicTrack();  // loops seamlessly
// Starts making the music track on another thread, so other work can go on meanwhile; get()
// waits for it and hands out the same clip as musicTrack(). Without a thread to be had, get()
// makes it there and then.
std::future<engine::AudioClipRef> musicTrackSoon();

}  // namespace vantor::assets
