#include "headless/ScriptPlayer.h"

#include <algorithm>
#include <utility>

namespace headless {

namespace {

using Kind = ScriptCommand::Kind;

bool isTouch(const ScriptCommand& command) {
    return command.kind == Kind::Touch || command.kind == Kind::Tap;
}

bool isKey(const ScriptCommand& command) {
    return command.kind == Kind::Key || command.kind == Kind::Press;
}

// The lowest id no touch in the input carries, as a device reuses a lifted finger's number:
// two players, or a script and a test's own taps, never share a finger.
int freeTouchId(const engine::Input& input) {
    for (int id = 0;; ++id) {
        bool used = std::any_of(input.touches().begin(), input.touches().end(),
                                [id](const engine::Touch& t) { return t.id == id; });
        if (!used) return id;
    }
}

}  // namespace

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}

ScriptPlayer::ScriptPlayer(const InputScript& script) : commands_(script.commands()) {}

double ScriptPlayer::totalSeconds() const {
    double total = 0;
    for (const ScriptCommand& command : commands_) total += command.seconds;
    return total;
}

void ScriptPlayer::apply(engine::Input& input, float now) {
    run(input, now, nullptr, nullptr);
}

void ScriptPlayer::apply(engine::World& world, engine::UiEvents& ui) {
    // Real (unscaled) time: a script keeps its schedule while the game is paused, so it can
    // lift the pause it pressed.
    run(world.input(), world.time().unscaledTime, &world, &ui);
}

void ScriptPlayer::run(engine::Input& input, float now, engine::World* world,
                       engine::UiEvents* ui) {
    ++frame_;
    if (!scheduled_) {
        commandStart_ = now;
        scheduled_ = true;
    } else if (now > lastNow_) {
        // An end falls on the frame nearest to it, whatever float rounding did to the clock.
        tolerance_ = std::max(1e-5, 0.5 * (static_cast<double>(now) - lastNow_));
    }
    lastNow_ = now;
    while (!finished()) {
        const ScriptCommand& command = commands_[index_];
        if (!started_) {
            begin(command, input, world, ui);
            started_ = true;
            startFrame_ = frame_;
        }
        if (!endsNow(command, now)) return;
        end(command, input, world, ui);
        commandStart_ = command.oneFrame() ? now : commandStart_ + command.seconds;
        started_ = false;
        ++index_;
    }
}

bool ScriptPlayer::endsNow(const ScriptCommand& command, float now) const {
    // Whatever goes down is seen down for at least one frame before it goes up.
    if (command.kind != Kind::Wait && frame_ == startFrame_) return false;
    if (command.oneFrame()) return true;
    return now + tolerance_ >= commandStart_ + command.seconds;
}

void ScriptPlayer::begin(const ScriptCommand& command, engine::Input& input, engine::World* world,
                         engine::UiEvents* ui) {
    if (isKey(command)) {
        input.keyDown(command.key);
        return;
    }
    if (!isTouch(command)) return;
    touchId_ = freeTouchId(input);
    touchAt_ = command.quarter
                   ? quarterPixel(*command.quarter, input.screenWidth(), input.screenHeight())
                   : command.pixel;
    touchTakenByUi_ = world && ui && ui->pointerDown(*world, touchId_, touchAt_);
    if (!touchTakenByUi_) input.touchDown(touchId_, touchAt_);
}

void ScriptPlayer::end(const ScriptCommand& command, engine::Input& input, engine::World* world,
                       engine::UiEvents* ui) {
    if (isKey(command)) {
        input.keyUp(command.key);
        return;
    }
    if (!isTouch(command)) return;
    if (touchTakenByUi_ && world && ui)
        ui->pointerUp(*world, touchId_, touchAt_);
    else
        input.touchUp(touchId_, touchAt_);
    touchId_ = -1;
    touchTakenByUi_ = false;
}

}  // namespace headless
