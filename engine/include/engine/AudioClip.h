#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// Mono PCM made in code, samples in -1..1.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;
    float length() const { return sampleRate > 0 ? float(samples.size()) / sampleRate : 0; }
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
