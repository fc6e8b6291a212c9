#include "AudioCommands.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/World.h"

namespace sdlfront {

void takeAudioCommands(engine::World& world, const AudioCommandSink& run) {
    for (engine::Object* object : world.objects())
        for (engine::AudioSource* source : object->getAll<engine::AudioSource>()) {
            auto commands = source->takeCommands();
            if (!run) continue;
            for (const auto& command : commands) run(*source, command);
        }
}

float mixedVolume(const engine::AudioSource& source, float volumeScale) {
    return source.mute ? 0 : std::clamp(source.volume * volumeScale, 0.0f, 1.0f);
}

}  // namespace sdlfront
