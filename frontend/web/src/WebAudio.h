#pragma once
// Plays the world's audio sources through the page's Web Audio context (src/page.js). Each
// clip becomes an AudioBuffer once (cached by address); each frame takes every source's queued
// commands and applies each source's volume and mute live to its voices. The page resumes the
// context on the first tap, click or key (browsers allow sound only after one) and suspends it
// while hidden. Without Web Audio the commands are still taken (and dropped).

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "AudioCommands.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Ref.h"

namespace engine {
class World;
}

namespace webfront {

class WebAudio : private sdlfront::VoiceOutput {
public:
    WebAudio() = default;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;
    ~WebAudio() override;

    // False when the page has no Web Audio.
    bool open();
    bool active() const { return open_; }
    void update(engine::World& world);

private:
    struct Buffer {
        std::weak_ptr<const engine::AudioClip> clip;
        int id = 0;  // the page's AudioBuffer
    };
    struct Voice {
        engine::Ref<engine::AudioSource> source;
        int id = 0;  // the page's playing source
        int buffer = 0;
        float volumeScale = 1;
        bool main = false;  // the source's play() voice, as opposed to a one-shot
        float volume = 0;   // last applied
    };
    int bufferFor(const engine::AudioClipRef& clip);
    void start(engine::AudioSource& source, const engine::AudioClipRef& clip, float volumeScale,
               bool loop, bool main) override;
    void stopMain(const engine::AudioSource& source) override;
    void refreshVoices();
    void sweepBuffers();

    bool open_ = false;
    std::unordered_map<const engine::AudioClip*, Buffer> buffers_;
    std::vector<Voice> voices_;
    long frames_ = 0;
};

}  // namespace webfront
