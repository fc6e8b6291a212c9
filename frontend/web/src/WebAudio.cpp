/*
 * Keeps two tables, page buffers by clip address and the voices now playing, and brings both up to
 * date from update, once a frame. Commands taken there arrive at start and stopMain; start fetches
 * or makes the clip's buffer and records a voice. refreshVoices then drops finished voices and
 * adjusts volumes, and sweepBuffers now and then frees the buffers of dead clips.
 */
#include "WebAudio.h"

#include <algorithm>

#include "AudioCommands.h"

extern "C" {
// For buffers and voices alike, an id of 0 or less means that none was made.
int vantor_audio_open();
int vantor_audio_buffer(const float* samples, int count, int sampleRate);
void vantor_audio_free_buffer(int buffer);
int vantor_audio_play(int buffer, int loop, float volume, int oneShot);
void vantor_audio_stop(int voice);
void vantor_audio_volume(int voice, float volume);
int vantor_audio_playing(int voice);
}

namespace webfront {

namespace {

// Voices at once, as the desktop mixes at most: a burst of one-shots beyond it is dropped.
constexpr size_t kMaxVoices = 32;

}  // namespace

WebAudio::~WebAudio() {
    for (const Voice& v : voices_) vantor_audio_stop(v.id);
    for (const auto& [key, buffer] : buffers_) vantor_audio_free_buffer(buffer.id);
}

bool WebAudio::open() {
    open_ = vantor_audio_open() != 0;
    return open_;
}

// Returns 0 for a missing or empty clip, which start takes as nothing to play.
int WebAudio::bufferFor(const engine::AudioClipRef& clip) {
    if (!clip || clip->sampleCount() == 0 || clip->sampleRate <= 0) return 0;
    auto it = buffers_.find(clip.get());
    // An address alone is not enough: a new clip may be allocated where a dead one was. The weak
    // pointer shows whether the entry still belongs to this clip.
    if (it != buffers_.end() && it->second.clip.lock() == clip) return it->second.id;
    if (it != buffers_.end()) {
        vantor_audio_free_buffer(it->second.id);
        buffers_.erase(it);
    }
    // The page has one thread: a clip not made yet is made here, on its first play.
    const std::vector<float>& samples = clip->samples();
    const int id = vantor_audio_buffer(samples.data(), int(samples.size()), clip->sampleRate);
    // A failed buffer is not remembered, so the next play tries again.
    if (id > 0) buffers_[clip.get()] = Buffer{clip, id};
    return id;
}

// One-shots of the same source play on.
void WebAudio::stopMain(const engine::AudioSource& source) {
    auto isMain = [&](const Voice& v) { return v.main && v.source.get() == &source; };
    for (const Voice& v : voices_)
        if (isMain(v)) vantor_audio_stop(v.id);
    std::erase_if(voices_, isMain);
}

void WebAudio::start(engine::AudioSource& source, const engine::AudioClipRef& clip,
                     float volumeScale, bool loop, bool main) {
    if (voices_.size() >= kMaxVoices) return;
    const int buffer = bufferFor(clip);
    if (buffer <= 0) return;
    const float volume = sdlfront::mixedVolume(source, volumeScale);
    const int id = vantor_audio_play(buffer, loop ? 1 : 0, volume, main ? 0 : 1);
    if (id <= 0) return;
    // volumeScale is kept apart from the mixed volume, so refreshVoices can mix again when the
    // source's settings change.
    voices_.push_back(
        Voice{engine::Ref<engine::AudioSource>(&source), id, buffer, volumeScale, main, volume});
}

void WebAudio::refreshVoices() {
    std::erase_if(voices_, [](Voice& v) {
        if (!vantor_audio_playing(v.id)) return true;
        engine::AudioSource* source = v.source.get();
        if (!source) {
            // Its object is gone: a looping sound must not play on forever.
            if (v.main) vantor_audio_stop(v.id);
            // A one-shot whose source is gone stays, and rings out at its last volume.
            return v.main;
        }
        const float volume = sdlfront::mixedVolume(*source, v.volumeScale);
        if (volume != v.volume) vantor_audio_volume(v.id, volume);
        v.volume = volume;
        return false;
    });
}

void WebAudio::sweepBuffers() {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        const int id = it->second.id;
        const bool inUse =
            std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.buffer == id; });
        // Both tests are needed, as a voice can outlast its clip.
        if (it->second.clip.expired() && !inUse) {
            vantor_audio_free_buffer(id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

void WebAudio::update(engine::World& world) {
    takeCommands(world, open_);
    if (!open_) return;
    refreshVoices();
    // About every ten seconds at 60 frames a second.
    if (++frames_ % 600 == 0) sweepBuffers();
}

}  // namespace webfront
