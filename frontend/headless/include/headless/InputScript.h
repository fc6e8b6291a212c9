#pragma once
// A timed input script for headless runs: one command per line, run one after another.
//
//   wait T               advance T seconds of game time with no new input
//   touch QUARTER T      hold one touch still on a screen quarter (tl, tr, bl, br) for T seconds
//   touch X Y T          the same at pixel X Y (origin bottom left)
//   tap QUARTER | tap X Y    a touch down for one frame, then up
//   key NAME T           hold the named key (up, down, left, right, ...) for T seconds
//   press NAME           the key down for one frame, then up
//
// '#' starts a comment; blank lines are ignored. Times are seconds of game time counted from
// the moment the script starts playing.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace headless {

enum class Quarter { TopLeft, TopRight, BottomLeft, BottomRight };

// "tl", "tr", "bl", "br".
std::optional<Quarter> quarterNamed(std::string_view name);
// The centre of that quarter of a screen of this size, in pixels from the bottom left.
engine::Vec2 quarterPixel(Quarter quarter, int screenWidth, int screenHeight);

struct ScriptCommand {
    enum class Kind { Wait, Touch, Tap, Key, Press };
    Kind kind = Kind::Wait;
    // Touch and tap: a quarter (resolved against the screen size when the command starts) or
    // a fixed pixel.
    std::optional<Quarter> quarter;
    engine::Vec2 pixel{};
    std::string key;     // key and press
    double seconds = 0;  // wait, touch and key
    int line = 0;        // where it stands in the script text

    // Tap and press last exactly one frame whatever the frame length.
    bool oneFrame() const { return kind == Kind::Tap || kind == Kind::Press; }
};

struct ScriptError {
    int line = 0;          // 1-based; 0 when the script could not be read at all
    std::string expected;  // what the line should have held there
    friend bool operator==(const ScriptError&, const ScriptError&) = default;
};

class InputScript {
public:
    // Stops at the first bad line; a script with an error has no commands.
    static InputScript parse(std::string_view text);
    static InputScript load(const std::filesystem::path& file);

    bool ok() const { return !error_; }
    const std::optional<ScriptError>& error() const { return error_; }
    const std::vector<ScriptCommand>& commands() const { return commands_; }
    // The seconds that the timed commands add up to (tap and press take one frame each on top).
    double totalSeconds() const;

private:
    std::vector<ScriptCommand> commands_;
    std::optional<ScriptError> error_;
};

}  // namespace headless
