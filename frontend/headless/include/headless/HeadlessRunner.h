#pragma once
// Runs a World with no window: a fixed frame length (0.02 s by default, so every frame runs
// exactly one physics step), an optional input script applied before each frame, and silent
// audio whose commands are drained after each frame into a record that tests can read.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/UiEvents.h"
#include "engine/World.h"
#include "headless/InputScript.h"
#include "headless/ScriptPlayer.h"

namespace headless {

// One audio command that a source gave during a frame.
struct SoundRecord {
    std::string clip;  // the clip's name; empty when the command carried no clip
    engine::AudioCommand::Kind kind;
    std::string source;  // name of the object whose source gave it
    float time = 0;      // game time at the end of the frame
};

enum class StopReason {
    Done,       // the predicate held, or the script finished
    TimeLimit,  // the game-time limit was reached first
    FrameLimit,
    Stalled,  // game time stood still (time scale 0) for the stall limit of frames
};

struct RunResult {
    long frames = 0;
    StopReason reason = StopReason::Done;
    bool done() const { return reason == StopReason::Done; }
};

class HeadlessRunner {
public:
    static constexpr double kDefaultFrameSeconds = 0.02;

    explicit HeadlessRunner(engine::World& world, double frameSeconds = kDefaultFrameSeconds);

    engine::World& world() { return world_; }
    engine::UiEvents& ui() { return ui_; }
    double frameSeconds() const { return frameSeconds_; }
    void setFrameSeconds(double seconds);
    void setScreenSize(int width, int height) { world_.input().setScreenSize(width, height); }
    // Frames in a row without any game time passing before a time-limited run gives up, so a
    // paused world never hangs a test (default 3000: a minute of frames).
    void setStallFrames(long frames) { stallFrames_ = frames; }

    // --- scripts ---
    // Plays the script from the next frame on, replacing any script still playing.
    void play(ScriptPlayer player) { script_ = std::move(player); }
    // Parses and plays; a bad script plays nothing and its error is returned.
    std::optional<ScriptError> play(std::string_view scriptText);
    bool scriptFinished() const { return !script_ || script_->finished(); }

    // --- frames ---
    // One frame: the script's input, World::frame, the audio drain.
    void frame();
    RunResult runFrames(long frames);
    RunResult runFor(double gameSeconds);
    RunResult runUntil(const std::function<bool()>& done, double maxGameSeconds);
    // Until the playing script has finished (its last release has been seen by a frame), or
    // at most the script's own length plus a minute of game time.
    RunResult runScript();
    RunResult runScript(double maxGameSeconds);

    // --- direct input (each runs its own frames; a playing script waits meanwhile) ---
    RunResult tap(Quarter quarter);
    RunResult tap(engine::Vec2 pixel);
    RunResult hold(Quarter quarter, double seconds);
    RunResult hold(engine::Vec2 pixel, double seconds);
    RunResult holdKey(const std::string& key, double seconds);
    RunResult pressKey(const std::string& key);
    // Presses and releases through UiEvents at the pixel, with one frame in between; true when
    // a button took the press and clicked.
    bool click(engine::Vec2 pixel);
    // Clicks at the centre of the button's rectangle (false when something covers it).
    bool click(const engine::Button& button);
    // Types into / submits every selected input field, as the keyboard would.
    void typeText(const std::string& utf8);
    void submitText();

    // --- silent audio ---
    const std::vector<SoundRecord>& sounds() const { return sounds_; }
    int soundCount(const std::string& clip, engine::AudioCommand::Kind kind) const;
    void clearSounds() { sounds_.clear(); }

private:
    RunResult runLimited(const std::function<bool()>& done, double maxGameSeconds);
    RunResult runCommand(ScriptCommand command);
    void drainAudio();

    engine::World& world_;
    engine::UiEvents ui_;
    double frameSeconds_;
    long stallFrames_ = 3000;
    std::optional<ScriptPlayer> script_;
    std::vector<SoundRecord> sounds_;
    int nextPointer_ = 1000;  // pointer ids of clicks, apart from the script's touches
};

}  // namespace headless
