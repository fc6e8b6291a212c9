#include "AudioMixer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <system_error>
#include <utility>

#include "AudioCommands.h"

namespace sdlfront {

namespace {

constexpr int kChannels = 32;

// The clip as 16-bit samples at its own rate, each copied to every output channel, in one
// pass: the general converter makes several, which shows on the first frame of a long track.
// Scaled by 32767 as SDL's converter scales (it may round the last step differently).
std::vector<Uint8> directS16(const engine::AudioClip& clip, int channels) {
    const std::vector<float>& samples = clip.samples();
    std::vector<Uint8> pcm(samples.size() * size_t(channels) * sizeof(Sint16));
    Uint8* at = pcm.data();
    for (float s : samples) {
        auto value = Sint16(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        for (int c = 0; c < channels; ++c, at += sizeof value)
            std::memcpy(at, &value, sizeof value);
    }
    return pcm;
}

}  // namespace

AudioMixer::~AudioMixer() {
    settle();
    if (state_ != State::Open) return;
    mix_->HaltChannel(-1);
    for (auto& [key, chunk] : chunks_) mix_->FreeChunk(chunk.chunk);
    mix_->CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioMixer::Opened AudioMixer::openOutput() {
    Opened out;
    const MixerLibrary* mix = MixerLibrary::load(out.error);
    if (!mix) return out;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        out.error = std::string("no audio: ") + SDL_GetError();
        return out;
    }
    // Every clip is mono and nothing is panned: a mono mix sounds the same on every speaker
    // and keeps half the samples (the music's alone is megabytes). A device that wants more
    // channels gets them (Mix_QuerySpec tells, and clips are made to match).
    if (mix->OpenAudio(44100, AUDIO_S16SYS, 1, 1024) != 0) {
        out.error = std::string("no audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return out;
    }
    mix->QuerySpec(&out.frequency, &out.format, &out.channels);
    mix->AllocateChannels(kChannels);
    out.mix = mix;
    return out;
}

void AudioMixer::take(Opened opened) {
    mix_ = opened.mix;
    state_ = mix_ ? State::Open : State::Off;
    if (!mix_) return;
    frequency_ = opened.frequency;
    format_ = opened.format;
    channels_ = opened.channels;
    voices_.assign(kChannels, Voice{});
}

void AudioMixer::startOpening() {
    if (state_ != State::Unopened) return;
    state_ = State::Opening;
    try {
        opening_ = std::async(std::launch::async, openOutput);
    } catch (const std::system_error&) {
        std::promise<Opened> now;
        now.set_value(openOutput());
        opening_ = now.get_future();
    }
}

void AudioMixer::settle() {
    if (state_ == State::Opening) take(opening_.get());
}

bool AudioMixer::finishOpening(std::string& error) {
    if (state_ != State::Opening ||
        opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    Opened opened = opening_.get();
    error = opened.error;
    take(std::move(opened));
    return true;
}

Mix_Chunk* AudioMixer::chunkFor(const engine::AudioClipRef& clip) {
    if (!clip || clip->sampleCount() == 0 || clip->sampleRate <= 0) return nullptr;
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end() && it->second.clip.lock() == clip) return it->second.chunk;
    if (it != chunks_.end()) {
        mix_->FreeChunk(it->second.chunk);
        chunks_.erase(it);
    }
    if (format_ == AUDIO_S16SYS && frequency_ == clip->sampleRate &&
        (channels_ == 1 || channels_ == 2))
        return cacheChunk(clip, directS16(*clip, channels_));
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip->sampleRate, format_, Uint8(channels_),
                          frequency_) < 0)
        return nullptr;
    const std::vector<float>& samples = clip->samples();
    const size_t bytes = samples.size() * sizeof(float);
    std::vector<Uint8> pcm(bytes * size_t(std::max(1, cvt.len_mult)));
    std::vector<float> clamped(samples.size());
    std::transform(samples.begin(), samples.end(), clamped.begin(),
                   [](float s) { return std::clamp(s, -1.0f, 1.0f); });
    std::memcpy(pcm.data(), clamped.data(), bytes);
    cvt.buf = pcm.data();
    cvt.len = int(bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
    int length = cvt.needed ? cvt.len_cvt : int(bytes);
    pcm.resize(size_t(length));
    return cacheChunk(clip, std::move(pcm));
}

bool AudioMixer::hasChunk(const engine::AudioClip& clip) const {
    auto it = chunks_.find(&clip);
    return it != chunks_.end() && it->second.clip.lock().get() == &clip;
}

Mix_Chunk* AudioMixer::cacheChunk(const engine::AudioClipRef& clip, std::vector<Uint8> pcm) {
    Chunk entry;
    entry.clip = clip;
    entry.pcm = std::move(pcm);
    entry.chunk = mix_->QuickLoad_RAW(entry.pcm.data(), Uint32(entry.pcm.size()));
    if (!entry.chunk) return nullptr;
    Mix_Chunk* chunk = entry.chunk;
    chunks_[clip.get()] = std::move(entry);
    // The chunk lives as long as the clip: its float samples (megabytes for the music) would
    // only be read again by a new chunk, and a clip made on use makes them again then.
    clip->releaseSamples();
    return chunk;
}

void AudioMixer::stopMain(const engine::AudioSource& source) {
    std::erase_if(pending_, [&](const Pending& p) { return p.main && p.source.get() == &source; });
    for (size_t channel = 0; channel < voices_.size(); ++channel) {
        Voice& v = voices_[channel];
        if (v.main && v.source.get() == &source) {
            mix_->HaltChannel(int(channel));
            v = Voice{};
        }
    }
}

void AudioMixer::start(engine::AudioSource& source, const engine::AudioClipRef& clip,
                       float volumeScale, bool loop, bool main) {
    if (clip && !clip->ready() && !hasChunk(*clip)) {
        pending_.push_back(
            {engine::Ref<engine::AudioSource>(&source), clip, volumeScale, loop, main});
        toMake_.push_back(clip);
        return;
    }
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return;
    int channel = mix_->PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= int(voices_.size())) return;
    float volume = mixedVolume(source, volumeScale);
    voices_[size_t(channel)] = Voice{engine::Ref<engine::AudioSource>(&source),
                                     chunk,
                                     volumeScale,
                                     main,
                                     loop,
                                     volume,
                                     clip->name};
    mix_->Volume(channel, int(volume * MIX_MAX_VOLUME));
}

// One worker per clip; without a thread to be had, the clip is made here and now.
void AudioMixer::startMaking() {
    for (const engine::AudioClipRef& clip : std::exchange(toMake_, {})) {
        if (clip->ready() || making_.count(clip.get())) continue;
        try {
            making_[clip.get()] = std::async(std::launch::async, [clip] { clip->samples(); });
        } catch (const std::system_error&) {
            clip->samples();
        }
    }
}

// Starts the plays whose clips are made now, in the order they were asked for.
void AudioMixer::startMade() {
    std::vector<Pending> waiting = std::exchange(pending_, {});
    for (Pending& p : waiting) {
        engine::AudioSource* source = p.source.get();
        if (!p.clip->ready())
            pending_.push_back(std::move(p));
        else if (source)
            start(*source, p.clip, p.volumeScale, p.loop, p.main);
    }
    std::erase_if(making_, [](const auto& entry) {
        return entry.second.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
}

void AudioMixer::refreshVoices() {
    for (size_t channel = 0; channel < voices_.size(); ++channel) {
        Voice& v = voices_[channel];
        if (!v.chunk) continue;
        int c = int(channel);
        if (!mix_->Playing(c) || mix_->GetChunk(c) != v.chunk) {
            v = Voice{};
            continue;
        }
        engine::AudioSource* source = v.source.get();
        if (!source) {
            // Its object is gone: a looping sound must not play on forever.
            if (v.main) mix_->HaltChannel(c);
            v = Voice{};
            continue;
        }
        v.volume = mixedVolume(*source, v.volumeScale);
        mix_->Volume(c, int(v.volume * MIX_MAX_VOLUME));
    }
}

void AudioMixer::sweepChunks() {
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        bool inUse = std::any_of(voices_.begin(), voices_.end(),
                                 [&](const Voice& v) { return v.chunk == it->second.chunk; });
        if (it->second.clip.expired() && !inUse) {
            mix_->FreeChunk(it->second.chunk);
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
}

void AudioMixer::update(engine::World& world) {
    // Before the output is opened the commands wait in their sources, so a sound asked for in
    // the first frames plays once it is; an output that is off drops them.
    if (state_ == State::Unopened || state_ == State::Opening) return;
    takeCommands(world, state_ == State::Open);
    if (state_ != State::Open) return;
    startMade();
    refreshVoices();
    if (++frames_ % 600 == 0) sweepChunks();
}

std::vector<AudioMixer::VoiceInfo> AudioMixer::voices() const {
    std::vector<VoiceInfo> out;
    for (size_t channel = 0; channel < voices_.size(); ++channel) {
        const Voice& v = voices_[channel];
        if (v.chunk && mix_->Playing(int(channel)))
            out.push_back({v.source.get(), v.clip, v.volume, v.loop});
    }
    return out;
}

int AudioMixer::playingChannels() const {
    return state_ == State::Open ? mix_->Playing(-1) : 0;
}

}  // namespace sdlfront
