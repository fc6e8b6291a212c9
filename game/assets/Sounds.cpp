#include "game/assets/Sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/assets/Parallel.h"

namespace vantor::assets {

namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 6.283185307179586;

enum class Wave { Sine, Triangle, Square, Noise };

// A fixed hash-based noise source: the same sounds on every run and platform.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

// sin(2 pi turns) for turns in [0, 1], by an odd polynomial on a quarter turn. Its error (about
// 1e-7) is that of a float sample's own rounding. Written without branches, so that a loop of
// them runs several samples at once.
inline float sinTurns(float turns) {
    float r = turns - static_cast<float>(static_cast<int>(turns + 0.5f));  // -0.5 .. 0.5
    // sin is odd, and sin(pi - x) = sin x: a quarter turn covers the rest.
    float a = std::fabs(r);
    a = std::min(a, 0.5f - a);
    float x = a * static_cast<float>(kTwoPi), x2 = x * x;
    float y =
        x * (1 + x2 * (-1.0f / 6 +
                       x2 * (1.0f / 120 + x2 * (-1.0f / 5040 +
                                                x2 * (1.0f / 362880 + x2 * (-1.0f / 39916800))))));
    return std::copysign(y, r);
}

// Keeps a phase counted in turns within [0, 1).
double wrapTurns(double turns) {
    return turns >= 1 ? turns - 1 : turns;
}

// A soft-edged oscillator: square and triangle keep a few harmonics only, so nothing buzzes.
// The third and fifth harmonics come from the fundamental's sine by the multiple-angle
// formulas, so one sine per sample does.
template <Wave wave>
inline float oscillate(float turns) {
    float s = sinTurns(turns);
    float s3 = s * s * s;
    float third = 3 * s - 4 * s3;                     // sin 3x
    float fifth = 5 * s - 20 * s3 + 16 * s3 * s * s;  // sin 5x
    if constexpr (wave == Wave::Triangle) return s - third / 9 + fifth / 25;
    if constexpr (wave == Wave::Square) return s + third / 3 + fifth / 5;
    return s;
}

// One synthesised event: a pitch sweep with a quick attack and an exponential decay.
struct Tone {
    Wave wave = Wave::Sine;
    double startHz = 440, endHz = 440;
    double seconds = 0.2;
    double attack = 0.005;
    double decay = 8;  // per second, of the amplitude after the attack
    double gain = 1;
    double vibratoHz = 0, vibratoDepth = 0;  // depth as a fraction of the pitch
    std::uint32_t seed = 1;                  // noise only
};

// A quick linear attack, then an exponential decay (advanced by one factor per sample), with a
// short fade at the very end so that no tone stops with a click.
class Envelope {
public:
    explicit Envelope(const Tone& tone) : tone_(tone), step_(std::exp(-tone.decay / kRate)) {}
    double next(double t) {
        double level;
        if (t < tone_.attack) {
            level = t / tone_.attack;
        } else {
            level = decayed_;
            decayed_ *= step_;
        }
        double fadeOut = std::min(1.0, (tone_.seconds - t) * 100);  // over the last 10 ms
        return level * std::max(0.0, fadeOut);
    }

private:
    const Tone& tone_;
    double step_;
    double decayed_ = 1;
};

constexpr double kSecondsPerSample = 1.0 / kRate;
constexpr int kBlock = 256;  // samples worked out per pass

// The running state of one tone as it is rendered, a block of samples at a time. The parts
// that depend on the sample before (pitch glide, phase, envelope, noise filter) run one sample
// after another; the sines and the waveform are then worked out for the whole block at once.
class Voice {
public:
    explicit Voice(const Tone& tone, long count)
        : tone_(tone),
          envelope_(tone),
          noise_(tone.seed),
          glide_(count > 0 ? std::pow(tone.endHz / tone.startHz, 1.0 / count) : 1),
          baseHz_(tone.startHz) {}

    // Adds the next `n` samples (n <= kBlock) of the tone to `out`.
    void addTo(float* out, int n) {
        pitch();
        envelope();
        switch (tone_.wave) {
            case Wave::Sine:
                shape<Wave::Sine>();
                break;
            case Wave::Triangle:
                shape<Wave::Triangle>();
                break;
            case Wave::Square:
                shape<Wave::Square>();
                break;
            case Wave::Noise:
                filteredNoise();
                break;
        }
        for (int j = 0; j < n; ++j) out[j] += wave_[j];
    }

private:
    // The pitch of each sample: the glide, with the vibrato's sine over it.
    void pitch() {
        if (tone_.vibratoDepth == 0) {
            for (int j = 0; j < kBlock; ++j, baseHz_ *= glide_) hz_[j] = baseHz_;
            return;
        }
        double step = tone_.vibratoHz * kSecondsPerSample;
        for (int j = 0; j < kBlock; ++j) {
            wave_[j] = static_cast<float>(vibratoPhase_);
            vibratoPhase_ = wrapTurns(vibratoPhase_ + step);
        }
        for (int j = 0; j < kBlock; ++j) wave_[j] = sinTurns(wave_[j]);
        for (int j = 0; j < kBlock; ++j, baseHz_ *= glide_)
            hz_[j] = baseHz_ * (1 + tone_.vibratoDepth * wave_[j]);
    }

    void envelope() {
        for (int j = 0; j < kBlock; ++j, ++done_) {
            double t = static_cast<double>(done_) * kSecondsPerSample;
            level_[j] = static_cast<float>(envelope_.next(t) * tone_.gain);
        }
    }

    template <Wave wave>
    void shape() {
        for (int j = 0; j < kBlock; ++j) {
            phase_ = wrapTurns(phase_ + hz_[j] * kSecondsPerSample);
            wave_[j] = static_cast<float>(phase_);
        }
        for (int j = 0; j < kBlock; ++j) wave_[j] = oscillate<wave>(wave_[j]) * level_[j];
    }

    // Noise through a one-pole low-pass whose corner follows the "pitch".
    void filteredNoise() {
        for (int j = 0; j < kBlock; ++j) {
            double k = std::min(1.0, kTwoPi * hz_[j] * kSecondsPerSample);
            smoothed_ += k * (noise_.next() - smoothed_);
            wave_[j] = static_cast<float>(smoothed_ * 2) * level_[j];
        }
    }

    const Tone& tone_;
    Envelope envelope_;
    Noise noise_;
    double glide_;  // the pitch glides exponentially: one constant factor per sample
    double baseHz_;
    double phase_ = 0, vibratoPhase_ = 0;  // in turns
    double smoothed_ = 0;
    long done_ = 0;
    double hz_[kBlock] = {};
    float level_[kBlock] = {};
    float wave_[kBlock] = {};
};

// Adds the tone into `out`, whose first sample is at `origin` samples, from `offset` seconds;
// samples past the end are dropped.
void mix(std::vector<float>& out, const Tone& tone, double offset, long origin = 0) {
    long first = std::lround(offset * kRate) - origin;
    auto count = static_cast<long>(tone.seconds * kRate);
    Voice voice(tone, count);
    count = std::min(count, static_cast<long>(out.size()) - first);
    for (long done = 0; done < count; done += kBlock)
        voice.addTo(out.data() + first + done,
                    static_cast<int>(std::min<long>(kBlock, count - done)));
}

// Scales to the given peak, so every clip is audible and none clips.
void normalise(std::vector<float>& samples, float peak) {
    float loudest = 0;
    for (float s : samples) loudest = std::max(loudest, std::fabs(s));
    if (loudest <= 0) return;
    for (float& s : samples) s *= peak / loudest;
}

using Timed = std::pair<double, Tone>;  // a tone and its start in seconds

// What a sound effect is made of; rendering it waits until something plays it.
struct Recipe {
    const char* name;
    double seconds;
    float peak;
    std::vector<Timed> tones;
};

std::vector<float> render(const Recipe& recipe) {
    std::vector<float> out(static_cast<std::size_t>(recipe.seconds * kRate), 0.0f);
    for (const auto& [offset, tone] : recipe.tones) mix(out, tone, offset);
    normalise(out, recipe.peak);
    return out;
}

engine::AudioClipRef lazyClip(const char* name, double seconds, engine::AudioClip::Maker make) {
    return std::make_shared<engine::AudioClip>(
        name, kRate, static_cast<std::size_t>(seconds * kRate), std::move(make));
}

double midiHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

Recipe recipeOf(Sound which) {
    switch (which) {
        case Sound::Hop:
            return {"hop", 0.14, 0.55f, {{0, {Wave::Triangle, 320, 760, 0.14, 0.004, 14, 1}}}};
        case Sound::Shot:
            return {"shot", 0.1, 0.35f, {{0, {Wave::Square, 1400, 420, 0.1, 0.002, 30, 1}}}};
        case Sound::EnemyHop:
            return {"enemyHop", 0.12, 0.4f, {{0, {Wave::Sine, 170, 330, 0.12, 0.004, 16, 1}}}};
        case Sound::EnemyDeath:
            return {"enemyDeath",
                    0.35,
                    0.6f,
                    {{0, {Wave::Square, 700, 90, 0.3, 0.002, 9, 0.6}},
                     {0, {Wave::Noise, 5000, 800, 0.35, 0.002, 12, 0.8, 0, 0, 7}}}};
        case Sound::PlayerDeath:
            return {"playerDeath",
                    0.9,
                    0.7f,
                    {{0, {Wave::Triangle, 520, 70, 0.9, 0.01, 2.5, 1, 7, 0.04}},
                     {0, {Wave::Noise, 2000, 300, 0.4, 0.002, 9, 0.4, 0, 0, 3}}}};
        case Sound::Pickup:
            return {"pickup",
                    0.32,
                    0.55f,
                    {{0, {Wave::Sine, midiHz(88), midiHz(88), 0.12, 0.003, 12, 1}},
                     {0.07, {Wave::Sine, midiHz(95), midiHz(95), 0.25, 0.003, 9, 1}}}};
        case Sound::LevelUp: {
            Tone note{Wave::Triangle, 0, 0, 0.3, 0.004, 6, 1};
            auto at = [&](int midi) {
                Tone t = note;
                t.startHz = t.endHz = midiHz(midi);
                return t;
            };
            Tone last = at(84);
            last.seconds = 0.45;
            last.decay = 4;
            return {
                "levelUp", 0.75, 0.6f, {{0, at(72)}, {0.1, at(76)}, {0.2, at(79)}, {0.3, last}}};
        }
        case Sound::Blast:
            return {"blast",
                    1.1,
                    0.8f,
                    {{0, {Wave::Noise, 3000, 200, 1.1, 0.003, 3.5, 1, 0, 0, 11}},
                     {0, {Wave::Sine, 110, 40, 0.8, 0.003, 4, 0.9}}}};
        case Sound::Click:
            return {"click", 0.04, 0.4f, {{0, {Wave::Sine, 1600, 1100, 0.04, 0.001, 60, 1}}}};
    }
    return {"silence", 0.001, 0, {}};
}

// --- the music: eight bars at 120 beats a minute, I - vi - IV - V twice, chords and a tune ---

constexpr double kBeat = 0.5;
constexpr int kBars = 8;
constexpr double kTrackSeconds = kBars * 4 * kBeat;

struct Note {
    double beat;    // from the start of its bar
    double length;  // in beats
    int midi;
};

struct Bar {
    std::array<int, 3> chord;  // the pad's three notes
    int bass;
    std::vector<Note> tune;
};

std::vector<Bar> bars() {
    const std::array<int, 3> C{60, 64, 67}, Am{57, 60, 64}, F{57, 60, 65}, G{55, 59, 62};
    return {
        {C, 36, {{0, 1, 76}, {1, 0.5, 79}, {1.5, 0.5, 81}, {2, 1, 79}, {3, 1, 76}}},
        {Am, 33, {{0, 1, 72}, {1, 0.5, 76}, {1.5, 0.5, 74}, {2, 1.5, 72}, {3.5, 0.5, 69}}},
        {F,
         41,
         {{0, 0.5, 69}, {0.5, 0.5, 72}, {1, 1, 77}, {2, 0.5, 76}, {2.5, 0.5, 74}, {3, 1, 72}}},
        {G, 43, {{0, 1, 74}, {1, 0.5, 67}, {1.5, 0.5, 71}, {2, 1, 74}, {3, 1, 79}}},
        {C,
         36,
         {{0, 0.5, 76}, {0.5, 0.5, 79}, {1, 1, 84}, {2, 0.5, 83}, {2.5, 0.5, 81}, {3, 1, 79}}},
        {Am, 33, {{0, 1, 81}, {1, 1, 76}, {2, 0.5, 72}, {2.5, 0.5, 74}, {3, 1, 76}}},
        {F,
         41,
         {{0, 1, 77}, {1, 0.5, 81}, {1.5, 0.5, 79}, {2, 1, 77}, {3, 0.5, 76}, {3.5, 0.5, 74}}},
        {G, 43, {{0, 1.5, 74}, {1.5, 0.5, 71}, {2, 0.5, 74}, {2.5, 0.5, 77}, {3, 1, 74}}},
    };
}

std::vector<Timed> barTones(const Bar& bar, double start) {
    std::vector<Timed> tones;
    for (int midi : bar.chord) {
        double hz = midiHz(midi);
        // The pad swells in and rings on past the bar line into the next chord.
        tones.push_back(
            {start, {Wave::Triangle, hz, hz, 4 * kBeat + 0.35, 0.12, 0.45, 0.09, 5, 0.002}});
    }
    for (int beat : {0, 2}) {
        double hz = midiHz(bar.bass);
        tones.push_back({start + beat * kBeat, {Wave::Sine, hz, hz, 1.8 * kBeat, 0.008, 1.6, 0.5}});
        // Soft kick under the bass.
        tones.push_back({start + beat * kBeat, {Wave::Sine, 130, 45, 0.16, 0.002, 18, 0.5}});
    }
    for (int half = 0; half < 8; ++half) {
        if (half % 2 == 0) continue;
        auto seed = static_cast<std::uint32_t>(start * 16 + half + 1);
        tones.push_back({start + half * kBeat / 2,
                         {Wave::Noise, 9000, 7000, 0.05, 0.001, 60, 0.12, 0, 0, seed}});
    }
    for (const Note& note : bar.tune) {
        double hz = midiHz(note.midi);
        double seconds = note.length * kBeat;
        tones.push_back({start + note.beat * kBeat,
                         {Wave::Square, hz, hz, seconds + 0.12, 0.006, 3.2, 0.16, 5.5, 0.003}});
    }
    return tones;
}

// One bar's notes, from the bar line to where its last note ends (past the next bar line).
struct BarSound {
    long first = 0;  // sample of the track where the bar starts
    std::vector<float> samples;
};

BarSound renderBar(const std::vector<Timed>& tones, double start) {
    BarSound bar;
    bar.first = std::lround(start * kRate);
    long end = bar.first;
    for (const auto& [offset, tone] : tones)
        end = std::max(end, std::lround(offset * kRate) + static_cast<long>(tone.seconds * kRate));
    bar.samples.assign(static_cast<std::size_t>(end - bar.first), 0.0f);
    for (const auto& [offset, tone] : tones) mix(bar.samples, tone, offset, bar.first);
    return bar;
}

// Bars rendered at once: each holds its own samples until it is added into the track.
constexpr int kBarsAtOnce = 2;

void addInto(std::vector<float>& track, const BarSound& bar) {
    // The last bar rings on into the first: the track loops without a gap.
    auto first = static_cast<std::size_t>(bar.first);
    for (std::size_t i = 0; i < bar.samples.size(); ++i) {
        std::size_t at = first + i;
        track[at < track.size() ? at : at - track.size()] += bar.samples[i];
    }
}

// The bars are independent, so they are rendered side by side, a few at a time; they are added
// into the track in bar order, so the result does not depend on which thread finishes first,
// and each is let go once added.
std::vector<float> renderMusic() {
    std::vector<Bar> score = bars();
    std::vector<float> out(static_cast<std::size_t>(kTrackSeconds * kRate), 0.0f);
    std::vector<std::optional<BarSound>> waiting(score.size());
    std::mutex adding;
    std::size_t added = 0;
    forEachInParallel(
        static_cast<int>(score.size()),
        [&](int i) {
            double start = i * 4 * kBeat;
            auto at = static_cast<std::size_t>(i);
            BarSound bar = renderBar(barTones(score[at], start), start);
            std::lock_guard lock(adding);
            waiting[at] = std::move(bar);
            for (; added < waiting.size() && waiting[added]; ++added) {
                addInto(out, *waiting[added]);
                waiting[added].reset();
            }
        },
        kBarsAtOnce);
    normalise(out, 0.6f);
    return out;
}

constexpr std::size_t kSoundCount = 9;

}  // namespace

// Each effect's samples are made when it first sounds: a run without a speaker never makes them.
engine::AudioClipRef sound(Sound which) {
    auto index = static_cast<std::size_t>(which);
    if (index >= kSoundCount) return nullptr;
    static std::array<std::once_flag, kSoundCount> made;
    static std::array<engine::AudioClipRef, kSoundCount> sounds;
    std::call_once(made[index], [&] {
        Recipe recipe = recipeOf(which);
        const char* name = recipe.name;
        double seconds = recipe.seconds;
        sounds[index] =
            lazyClip(name, seconds, [recipe = std::move(recipe)] { return render(recipe); });
    });
    return sounds[index];
}

engine::AudioClipRef musicTrack() {
    static const engine::AudioClipRef track = lazyClip("music", kTrackSeconds, renderMusic);
    return track;
}

}  // namespace vantor::assets
