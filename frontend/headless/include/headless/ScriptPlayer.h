#pragma once
// Plays a parsed input script into engine::Input, one call per frame, before the frame runs.
// A hold goes down on its first frame, stays still (stationary) while held and goes up on the
// first frame whose time has reached its end; tap and press last exactly one frame. Each
// command starts when the previous one ends, on the script's own schedule, so frame rounding
// never piles up over a long script.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/UiEvents.h"
#include "engine/World.h"
#include "headless/InputScript.h"

namespace headless {

class ScriptPlayer {
public:
    ScriptPlayer() = default;
    explicit ScriptPlayer(std::vector<ScriptCommand> commands);
    explicit ScriptPlayer(const InputScript& script);

    // Feeds the input of the frame about to run; `now` is the game time before that frame.
    void apply(engine::Input& input, float now);
    // The same, but a touch goes to the UI first, as a front end sends it: a press that the UI
    // takes (a button, an input field) never reaches the input as a touch. The schedule runs
    // on the world's real time, which goes on while the game is paused.
    void apply(engine::World& world, engine::UiEvents& ui);

    bool finished() const { return index_ >= commands_.size(); }
    // The script line of the command now running, 0 once finished.
    int currentLine() const { return finished() ? 0 : commands_[index_].line; }
    std::size_t commandIndex() const { return index_; }
    // The seconds of the timed commands, all together.
    double totalSeconds() const;

private:
    void run(engine::Input& input, float now, engine::World* world, engine::UiEvents* ui);
    bool endsNow(const ScriptCommand& command, float now) const;
    void begin(const ScriptCommand& command, engine::Input& input, engine::World* world,
               engine::UiEvents* ui);
    void end(const ScriptCommand& command, engine::Input& input, engine::World* world,
             engine::UiEvents* ui);

    std::vector<ScriptCommand> commands_;
    std::size_t index_ = 0;
    bool started_ = false;     // the current command has begun
    bool scheduled_ = false;   // the script's start time is known
    double commandStart_ = 0;  // game time the current command is scheduled to start at
    long frame_ = 0;           // calls to apply so far
    long startFrame_ = 0;      // the call in which the current command began
    float lastNow_ = 0;
    double tolerance_ = 1e-5;  // half a frame of game time once frames have been seen

    int touchId_ = -1;
    engine::Vec2 touchAt_{};
    bool touchTakenByUi_ = false;
};

}  // namespace headless
