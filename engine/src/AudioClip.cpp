/*
 * Holds a clip's samples, either given up front or made under a lock on first use; made ones can
 * be released and are made again on demand.
 */
#include "engine/AudioClip.h"

#include <utility>

namespace engine {

AudioClip::AudioClip(std::string clipName, int rate, std::vector<float> samples)
    : name(std::move(clipName)),
      sampleRate(rate),
      count_(samples.size()),
      samples_(std::move(samples)) {}

AudioClip::AudioClip(std::string clipName, int rate, std::size_t count, Maker make)
    : name(std::move(clipName)),
      sampleRate(rate),
      count_(count),
      make_(std::move(make)),
      ready_(!make_) {}

const std::vector<float>& AudioClip::samples() const {
    if (ready()) return samples_;
    std::lock_guard lock(making_);
    if (!ready()) {
        samples_ = make_();
        // Pads with silence or cuts, so the length matches the count given at construction.
        samples_.resize(count_, 0.0f);
        ready_.store(true, std::memory_order_release);
    }
    return samples_;
}

bool AudioClip::releaseSamples() const {
    std::lock_guard lock(making_);
    // Samples given up front have no maker to rebuild them, so they stay.
    if (!make_ || !ready()) return false;
    ready_.store(false, std::memory_order_release);
    std::vector<float>().swap(samples_);
    return true;
}

}  // namespace engine
