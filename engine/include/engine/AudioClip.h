#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// Mono PCM made in code, samples in -1..1. A clip may be made on first use: its length is known
// from the start, its samples only once something that plays sound asks for them, so a run
// without a speaker never pays for them.
struct AudioClip {
    using Maker = std::function<std::vector<float>()>;

    std::string name;
    int sampleRate = 44100;

    AudioClip() = default;
    AudioClip(std::string clipName, int rate, std::vector<float> samples);
    // `count` samples from `make`, run on the first call of samples() (a shorter or longer
    // result is cut or padded with silence to `count`).
    AudioClip(std::string clipName, int rate, std::size_t count, Maker make);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Makes them on the first call, once, whichever thread asks; the others wait for it.
    const std::vector<float>& samples() const;
    // Whether samples() returns without making anything.
    bool ready() const { return ready_.load(std::memory_order_acquire); }
    // Drops the samples of a clip made on use, once whoever plays it holds its own copy: the
    // next samples() makes them again. Only while nothing else reads them. False (and kept)
    // for a clip that cannot make them again.
    bool releaseSamples() const;
    std::size_t sampleCount() const { return count_; }
    float length() const { return sampleRate > 0 ? float(count_) / float(sampleRate) : 0; }

private:
    std::size_t count_ = 0;
    mutable Maker make_;
    mutable std::mutex making_;
    mutable std::vector<float> samples_;
    mutable std::atomic<bool> ready_{true};
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
