/*
 * Drains the command queue of each audio source in the world and turns every command into start()
 * and stopMain() calls, which the concrete output implements.
 */
#include "AudioCommands.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/World.h"

namespace sdlfront {

void VoiceOutput::takeCommands(engine::World& world, bool open) {
    for (engine::Object* object : world.objects())
        for (engine::AudioSource* source : object->getAll<engine::AudioSource>()) {
            // Taken even when the output is closed, so old commands do not pile up and sound
            // later.
            auto commands = source->takeCommands();
            if (!open) continue;
            for (const auto& command : commands) run(*source, command);
        }
}

void VoiceOutput::run(engine::AudioSource& source, const engine::AudioCommand& command) {
    switch (command.kind) {
        case engine::AudioCommand::Play:
            stopMain(source);
            start(source, command.clip, command.volumeScale, command.loop, true);
            break;
        case engine::AudioCommand::Stop:
            stopMain(source);
            break;
        case engine::AudioCommand::OneShot:
            start(source, command.clip, command.volumeScale, false, false);
            break;
    }
}

float mixedVolume(const engine::AudioSource& source, float volumeScale) {
    // Clamped after multiplying: volume 0.8 with scale 1.5 gives 1.2, played at 1.
    return source.mute ? 0 : std::clamp(source.volume * volumeScale, 0.0f, 1.0f);
}

}  // namespace sdlfront
