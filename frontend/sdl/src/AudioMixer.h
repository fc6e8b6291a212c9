#pragma once
// Plays the world's audio sources through SDL_mixer. Each clip becomes a mixer chunk once
// (cached by address); each frame the mixer takes every source's queued commands and applies
// each source's volume and mute live to whatever it plays. A clip whose samples are not made
// yet is made on a worker thread and starts sounding once it is, so no frame waits for it.
// Commands wait in their sources until the output is open (the app opens sound on a worker
// once the first frame is shown). Without an audio device, or with sound kept off, they are
// taken and dropped: the game simply runs silent, and no clip is ever made.

#include <SDL2/SDL_mixer.h>

#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "AudioCommands.h"
#include "MixerLibrary.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Ref.h"

namespace engine {
class World;
}

namespace sdlfront {

class AudioMixer : private VoiceOutput {
public:
    AudioMixer() = default;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;
    ~AudioMixer() override;

    // Opens the output on a worker thread: loading the mixer library and opening the device
    // take milliseconds that the frames go on without. Here and now when no thread can be had.
    void startOpening();
    // Once the opening is done, and only then: true, with `error` set when no audio device
    // could be opened (sound is off then).
    bool finishOpening(std::string& error);
    // Waits for an opening under way: SDL must not be shut down around it.
    void settle();
    // No sound for this run: the commands are dropped from now on.
    void keepOff() { state_ = State::Off; }
    // Open or off.
    bool settled() const { return state_ == State::Open || state_ == State::Off; }
    bool active() const { return state_ == State::Open; }
    void update(engine::World& world);
    // Starts making the clips that plays are waiting for; called once the frame is shown, so
    // the making never holds up a frame (the first above all).
    void startMaking();
    // Channels playing now (tests and the overlay).
    int playingChannels() const;
    struct VoiceInfo {
        const engine::AudioSource* source;
        std::string clip;
        float volume;  // as mixed now: 0 while muted
        bool looping;
    };
    std::vector<VoiceInfo> voices() const;
    size_t cachedClips() const { return chunks_.size(); }

private:
    struct Chunk {
        std::weak_ptr<const engine::AudioClip> clip;
        std::vector<Uint8> pcm;
        Mix_Chunk* chunk = nullptr;
    };
    struct Voice {
        engine::Ref<engine::AudioSource> source;
        Mix_Chunk* chunk = nullptr;
        float volumeScale = 1;
        bool main = false;  // the source's play() voice, as opposed to a one-shot
        bool loop = false;
        float volume = 0;  // last applied
        std::string clip;
    };
    // A play waiting for its clip's samples.
    struct Pending {
        engine::Ref<engine::AudioSource> source;
        engine::AudioClipRef clip;
        float volumeScale;
        bool loop, main;
    };
    Mix_Chunk* chunkFor(const engine::AudioClipRef& clip);
    bool hasChunk(const engine::AudioClip& clip) const;
    void startMade();
    Mix_Chunk* cacheChunk(const engine::AudioClipRef& clip, std::vector<Uint8> pcm);
    void start(engine::AudioSource& source, const engine::AudioClipRef& clip, float volumeScale,
               bool loop, bool main) override;
    void stopMain(const engine::AudioSource& source) override;
    void refreshVoices();
    void sweepChunks();

    // What opening the output found (on the thread that opened it).
    struct Opened {
        const MixerLibrary* mix = nullptr;  // null: sound is off
        std::string error;
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
    };
    static Opened openOutput();
    void take(Opened opened);

    enum class State { Unopened, Opening, Open, Off };
    State state_ = State::Unopened;
    std::future<Opened> opening_;
    const MixerLibrary* mix_ = nullptr;
    int frequency_ = 44100;
    Uint16 format_ = AUDIO_S16SYS;
    int channels_ = 2;
    std::unordered_map<const engine::AudioClip*, Chunk> chunks_;
    std::vector<Voice> voices_;  // by mixer channel
    std::vector<Pending> pending_;
    std::vector<engine::AudioClipRef> toMake_;
    std::unordered_map<const engine::AudioClip*, std::future<void>> making_;
    long frames_ = 0;
};

}  // namespace sdlfront
