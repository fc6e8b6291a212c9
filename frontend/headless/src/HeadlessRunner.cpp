/*
 * Drives a World frame by frame from a test: each run method ends up in frame(), which feeds
 * script input, advances the world and then records the audio commands. runFor, runUntil and
 * runScript share one loop, runLimited, and differ in the predicate and limit they hand it. Direct
 * input such as tap or holdKey is wrapped as a one-command script and goes through the same loop,
 * while click talks to the UI events itself.
 */
#include "headless/HeadlessRunner.h"

#include <utility>

#include "engine/InputField.h"
#include "engine/Object.h"
#include "engine/UiRect.h"

namespace headless {

namespace {

// Game time is a float: a limit counts as reached within this much of it.
constexpr double kTimeTolerance = 1e-4;

}  // namespace

// The default goes in first because setFrameSeconds ignores a bad value: a frameSeconds of 0
// leaves 0.02 in place.
HeadlessRunner::HeadlessRunner(engine::World& world, double frameSeconds)
    : world_(world), frameSeconds_(kDefaultFrameSeconds) {
    setFrameSeconds(frameSeconds);
}

// Zero, negative and NaN lengths fail the comparison and keep the previous length.
void HeadlessRunner::setFrameSeconds(double seconds) {
    if (seconds > 0) frameSeconds_ = seconds;
}

// A parse error returns before script_ is touched, so a script already playing carries on.
std::optional<ScriptError> HeadlessRunner::play(std::string_view scriptText) {
    InputScript script = InputScript::parse(scriptText);
    if (!script.ok()) return script.error();
    play(ScriptPlayer(script));
    return std::nullopt;
}

// Input has to be in place before the world's frame for that frame to see it, and the drain comes
// last to catch the sounds the frame caused.
void HeadlessRunner::frame() {
    if (script_) script_->apply(world_, ui_);
    world_.frame(frameSeconds_);
    drainAudio();
}

RunResult HeadlessRunner::runFrames(long frames) {
    for (long i = 0; i < frames; ++i) frame();
    return {frames, StopReason::Done};
}

// Conditions are tested before each frame, so a predicate that already holds costs no frames, and
// one that comes true just as the limit is reached counts as Done.
RunResult HeadlessRunner::runLimited(const std::function<bool()>& done, double maxGameSeconds) {
    double start = world_.now();
    RunResult result;
    long still = 0;
    for (;;) {
        if (done && done()) return result;
        // With frames of 0.02 s and a limit of 0.1, five frames may add up to a float just under
        // 0.1; the tolerance stops the run there instead of after a sixth.
        if (world_.now() - start + kTimeTolerance >= maxGameSeconds) {
            result.reason = StopReason::TimeLimit;
            return result;
        }
        if (still >= stallFrames_) {
            result.reason = StopReason::Stalled;
            return result;
        }
        float before = world_.now();
        frame();
        ++result.frames;
        // One frame in which game time moves resets the count, so only an unbroken standstill ends
        // the run.
        still = world_.now() > before ? 0 : still + 1;
    }
}

// Here the limit is the goal, so reaching it is Done; a Stalled result passes through unchanged.
RunResult HeadlessRunner::runFor(double gameSeconds) {
    RunResult result = runLimited(nullptr, gameSeconds);
    if (result.reason == StopReason::TimeLimit) result.reason = StopReason::Done;
    return result;
}

RunResult HeadlessRunner::runUntil(const std::function<bool()>& done, double maxGameSeconds) {
    return runLimited(done, maxGameSeconds);
}

RunResult HeadlessRunner::runScript() {
    // A minute past the script's length is room enough for its one-frame commands.
    return runScript((script_ ? script_->totalSeconds() : 0) + 60);
}

// With no script the predicate holds at once and no frame runs.
RunResult HeadlessRunner::runScript(double maxGameSeconds) {
    return runLimited([this] { return scriptFinished(); }, maxGameSeconds);
}

// A tap takes two frames: the first puts the touch down, the second lifts it and still runs the
// world, so the release is seen before this returns.
RunResult HeadlessRunner::runCommand(ScriptCommand command) {
    // The command plays as a script of its own; the script that was playing resumes after.
    std::optional<ScriptPlayer> held = std::exchange(script_, ScriptPlayer({std::move(command)}));
    RunResult result = runScript();
    script_ = std::move(held);
    return result;
}

RunResult HeadlessRunner::tap(Quarter quarter) {
    return runCommand({.kind = ScriptCommand::Kind::Tap, .quarter = quarter});
}

RunResult HeadlessRunner::tap(engine::Vec2 pixel) {
    return runCommand({.kind = ScriptCommand::Kind::Tap, .pixel = pixel});
}

RunResult HeadlessRunner::hold(Quarter quarter, double seconds) {
    return runCommand({.kind = ScriptCommand::Kind::Touch, .quarter = quarter, .seconds = seconds});
}

RunResult HeadlessRunner::hold(engine::Vec2 pixel, double seconds) {
    return runCommand({.kind = ScriptCommand::Kind::Touch, .pixel = pixel, .seconds = seconds});
}

RunResult HeadlessRunner::holdKey(const std::string& key, double seconds) {
    return runCommand({.kind = ScriptCommand::Kind::Key, .key = key, .seconds = seconds});
}

RunResult HeadlessRunner::pressKey(const std::string& key) {
    return runCommand({.kind = ScriptCommand::Kind::Press, .key = key});
}

// The outcome is settled before pointerUp, while the button under the pixel can still be compared
// with the one pressed. A press the UI takes where there was no button still gets its release, but
// returns false.
bool HeadlessRunner::click(engine::Vec2 pixel) {
    engine::Ref<engine::Button> target(engine::UiEvents::buttonAt(world_, pixel));
    int pointer = nextPointer_++;
    if (!ui_.pointerDown(world_, pointer, pixel)) return false;
    frame();
    bool clicks = target && engine::UiEvents::buttonAt(world_, pixel) == target.get();
    ui_.pointerUp(world_, pointer, pixel);
    return clicks;
}

// A button with no rectangle, an empty one or a covered centre returns false before any pointer
// event is sent or frame run.
bool HeadlessRunner::click(const engine::Button& button) {
    const auto* rect = button.get<engine::UiRect>();
    if (!rect) return false;
    const engine::Input& input = world_.input();
    engine::Rect pixels = rect->pixelRect(input.screenWidth(), input.screenHeight());
    if (pixels.width <= 0 || pixels.height <= 0) return false;
    engine::Vec2 centre{pixels.x + pixels.width / 2, pixels.y + pixels.height / 2};
    if (engine::UiEvents::buttonAt(world_, centre) != &button) return false;
    return click(centre);
}

// Acts at once and runs no frame.
void HeadlessRunner::typeText(const std::string& utf8) {
    for (engine::InputField* field : world_.findComponents<engine::InputField>())
        if (field->selected()) field->type(utf8);
}

void HeadlessRunner::submitText() {
    for (engine::InputField* field : world_.findComponents<engine::InputField>())
        if (field->selected()) field->submit();
}

// Matches the whole name; an empty clip counts the commands that carried no clip.
int HeadlessRunner::soundCount(const std::string& clip, engine::AudioCommand::Kind kind) const {
    int count = 0;
    for (const SoundRecord& sound : sounds_)
        if (sound.clip == clip && sound.kind == kind) ++count;
    return count;
}

void HeadlessRunner::drainAudio() {
    // Every source, also on inactive objects: a source that was just switched off gives its
    // stop on the way out.
    float now = world_.now();
    for (engine::Object* object : world_.objects()) {
        for (engine::AudioSource* source : object->getAll<engine::AudioSource>()) {
            for (engine::AudioCommand& command : source->takeCommands()) {
                // Names are stored as strings, so a record stays readable after its object or clip
                // has gone.
                sounds_.push_back({command.clip ? command.clip->name : std::string(), command.kind,
                                   object->name(), now});
            }
        }
    }
}

}  // namespace headless
