#include "engine/AudioSource.h"

#include <cstddef>

#include "engine/World.h"

namespace engine {

namespace {

// A world with no front end never takes the commands; past this many the oldest go, so the
// queue stays small however long it runs.
constexpr std::size_t kMaxQueuedCommands = 64;

}  // namespace

void AudioSource::play() {
    queue({AudioCommand::Play, clip, 1, loop});
    playing_ = true;
    startedAt_ = world().now();
    ++playCount_;
}

void AudioSource::stop() {
    if (!playing_) return;
    queue({AudioCommand::Stop, clip, 1, false});
    playing_ = false;
}

void AudioSource::playOneShot(AudioClipRef oneShot, float volumeScale) {
    queue({AudioCommand::OneShot, std::move(oneShot), volumeScale, false});
    ++oneShotCount_;
}

bool AudioSource::isPlaying() const {
    if (!playing_ || !clip) return false;
    if (loop) return true;
    return world().now() - startedAt_ < clip->length();
}

std::vector<AudioCommand> AudioSource::takeCommands() {
    std::vector<AudioCommand> taken;
    taken.swap(commands_);
    return taken;
}

void AudioSource::queue(AudioCommand command) {
    if (commands_.size() >= kMaxQueuedCommands)
        commands_.erase(commands_.begin(),
                        commands_.begin() +
                            static_cast<std::ptrdiff_t>(commands_.size() - kMaxQueuedCommands + 1));
    commands_.push_back(std::move(command));
}

}  // namespace engine
