/*
 * Checks what an AudioSource queues and when it counts as playing, without any sound output. The
 * fixture gives a world one source with a half-second clip and runs a first frame; its tests then
 * call play, stop or playOneShot, advance time in frames of 0.02 s and drain the queue with
 * takeCommands. Playing state and queue are separate: frames end the one, taking empties the
 * other. The last test builds its own world because playOnStart has to be set before the first
 * frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/World.h"

namespace engine {
namespace {

// The sample count is the length times the same 100 that the clip is given, so 0.5 makes 50 zero
// samples and 10 makes 1000.
AudioClipRef clipOf(const char* name, float seconds) {
    return std::make_shared<AudioClip>(name, 100,
                                       std::vector<float>(static_cast<std::size_t>(seconds * 100)));
}

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.create("speaker", [&](Object& o) { source = &o.add<AudioSource>(); });
        source->clip = clipOf("hum", 0.5f);
        world.frame(0.02);
    }
    void runSeconds(double seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame, so a quotient just under 20
        // still gives 20 frames.
        for (int i = 0; i < static_cast<int>(seconds / 0.02 + 0.5); ++i) world.frame(0.02);
    }

    World world;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlayQueuesAndPlaysForTheClipLengthInGameTime) {
    source->play();
    std::vector<AudioCommand> commands = source->takeCommands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].kind, AudioCommand::Play);
    EXPECT_EQ(commands[0].clip->name, "hum");
    EXPECT_FALSE(commands[0].loop);
    EXPECT_TRUE(source->takeCommands().empty());
    EXPECT_EQ(source->playCount(), 1);

    // 0.4 s of the 0.5 s clip is used here; the paused second adds nothing, and the last 0.2 s
    // brings the total to 0.6 s, past the end.
    runSeconds(0.4);
    EXPECT_TRUE(source->isPlaying());
    // Paused, game time stands still and so does the clip.
    world.setTimeScale(0);
    runSeconds(1);
    EXPECT_TRUE(source->isPlaying());
    world.setTimeScale(1);
    runSeconds(0.2);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, LoopPlaysUntilStoppedAndStopQueuesOnlyWhenPlaying) {
    source->loop = true;
    source->play();
    // Six clip lengths, so only the loop flag can keep it playing.
    runSeconds(3);
    EXPECT_TRUE(source->isPlaying());
    source->stop();
    // The second stop finds nothing playing and must queue nothing, which leaves one Play and one
    // Stop.
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    std::vector<AudioCommand> commands = source->takeCommands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_TRUE(commands[0].loop);
    EXPECT_EQ(commands[1].kind, AudioCommand::Stop);
}

TEST_F(AudioSourceTest, OneShotsLayerWithoutTouchingThePlayingState) {
    source->playOneShot(clipOf("pop", 0.1f), 0.5f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->oneShotCount(), 1);
    EXPECT_EQ(source->playCount(), 0);
    std::vector<AudioCommand> commands = source->takeCommands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].kind, AudioCommand::OneShot);
    EXPECT_EQ(commands[0].clip->name, "pop");
    EXPECT_FLOAT_EQ(commands[0].volumeScale, 0.5f);
}

TEST_F(AudioSourceTest, AnUntakenQueueKeepsOnlyTheNewest64) {
    AudioClipRef pop = clipOf("pop", 0.1f);
    // The volume doubles as a serial number, so the kept range can be read back: 1000 - 64 = 936
    // up to 999.
    for (int i = 0; i < 1000; ++i) source->playOneShot(pop, static_cast<float>(i));
    EXPECT_EQ(source->oneShotCount(), 1000);
    std::vector<AudioCommand> commands = source->takeCommands();
    ASSERT_EQ(commands.size(), 64u);
    EXPECT_FLOAT_EQ(commands.front().volumeScale, 936);
    EXPECT_FLOAT_EQ(commands.back().volumeScale, 999);
}

TEST(AudioSource, PlaysOnStartAndStopsWhenItsObjectIsSwitchedOff) {
    World world;
    AudioSource* source = nullptr;
    Object& speaker = world.create("speaker", [&](Object& o) {
        source = &o.add<AudioSource>();
        source->clip = clipOf("music", 10);
        source->loop = true;
        source->playOnStart = true;
    });
    world.frame(0.02);
    EXPECT_TRUE(source->isPlaying());
    // No frame runs after this, so the Stop must be queued by the switch itself.
    speaker.setActive(false);
    EXPECT_FALSE(source->isPlaying());
    std::vector<AudioCommand> commands = source->takeCommands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].kind, AudioCommand::Play);
    EXPECT_EQ(commands[1].kind, AudioCommand::Stop);
}

}  // namespace
}  // namespace engine
