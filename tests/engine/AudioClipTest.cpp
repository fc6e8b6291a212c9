/*
 * Checks how a clip gets its samples: one built with a maker function runs it on the first ask,
 * fits the result to the promised count and can release and remake it, while one built with
 * samples holds on to them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/AudioClip.h"

namespace engine {
namespace {

TEST(AudioClip, AMadeOnUseClipKnowsItsLengthAndMakesItsSamplesOnceWhenAsked) {
    std::atomic<int> made{0};
    // 250 samples at 100 per second give 2.5 seconds, known from the count before the maker has
    // run.
    AudioClip clip("hum", 100, 250, [&] {
        ++made;
        return std::vector<float>(250, 0.5f);
    });
    EXPECT_FLOAT_EQ(clip.length(), 2.5f);
    EXPECT_FALSE(clip.ready());
    EXPECT_EQ(made, 0);
    std::vector<std::thread> askers;
    // Four threads ask at once, and each must get the full 250 while the maker runs a single time.
    for (int i = 0; i < 4; ++i)
        askers.emplace_back([&] { EXPECT_EQ(clip.samples().size(), 250u); });
    for (std::thread& t : askers) t.join();
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(clip.ready());
    EXPECT_FLOAT_EQ(clip.samples()[249], 0.5f);
}

TEST(AudioClip, AMakerThatMissesTheCountIsCutOrPaddedToTheLengthItPromised) {
    // The maker gives 2 of 5 samples, so three zeros follow.
    AudioClip shortOne("short", 10, 5, [] { return std::vector<float>(2, 1.0f); });
    EXPECT_EQ(shortOne.samples(), (std::vector<float>{1, 1, 0, 0, 0}));
    AudioClip longOne("long", 10, 2, [] { return std::vector<float>(9, 1.0f); });
    EXPECT_EQ(longOne.samples().size(), 2u);
}

TEST(AudioClip, ReleasedSamplesAreMadeAgainOnTheNextAsk) {
    int made = 0;
    AudioClip clip("hum", 100, 3, [&] {
        ++made;
        return std::vector<float>{0.1f, 0.2f, 0.3f};
    });
    EXPECT_FALSE(clip.releaseSamples()) << "nothing made yet";
    // A copy, so it can be compared after the clip's own samples are released.
    const std::vector<float> first = clip.samples();
    EXPECT_TRUE(clip.releaseSamples());
    EXPECT_FALSE(clip.ready());
    EXPECT_EQ(clip.samples(), first);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(clip.sampleCount(), 3u);
}

TEST(AudioClip, AClipGivenItsSamplesKeepsThem) {
    AudioClip clip("fixed", 100, std::vector<float>{0.5f, -0.5f});
    // Without a maker, released samples could not be made again, so the release is refused.
    EXPECT_FALSE(clip.releaseSamples());
    EXPECT_TRUE(clip.ready());
    EXPECT_EQ(clip.samples(), (std::vector<float>{0.5f, -0.5f}));
}

}  // namespace
}  // namespace engine
