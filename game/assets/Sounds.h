#pragma once
// Sound effects and the music track, synthesised in code once and shared. Each clip knows its
// length at once; its samples are made when something that plays sound first asks for them.

#include "engine/AudioClip.h"

namespace vantor::assets {

enum class Sound { Hop, Shot, EnemyHop, EnemyDeath, PlayerDeath, Pickup, LevelUp, Blast, Click };

engine::AudioClipRef sound(Sound which);
engine::AudioClipRef musicTrack();  // loops seamlessly

}  // namespace vantor::assets
