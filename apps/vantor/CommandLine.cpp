/*
 * Turns the argument list into Options in one pass from left to right, and holds the help text. An
 * option that takes a value pulls it through a shared lambda that also moves the loop on, then
 * checks it; the first bad argument ends the pass with an error text. Fields are written as they
 * are met, so a repeated option keeps its last value and a failed parse can leave the Options
 * partly changed.
 */
#include "CommandLine.h"

#include <charconv>

#include "engine/Platform.h"

namespace vantor::app {

namespace {

// The whole text must be the number: from_chars stops at the first character that does not fit, so
// the end check is what refuses "60x". Empty text, a leading space or plus sign, and a value too
// large for Int fail through ec.
template <class Int>
bool parseNumber(const std::string& text, Int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string usage() {
    return "Usage: vantor [options]\n"
           "  --data DIR          folder for saved data (default: the user's preference folder)\n"
           "  --privacy-url URL   address of the privacy-policy page (https)\n"
           "  --backend URL       address of the online service (http or https; default: the\n"
           "                      service on a file in the data folder)\n"
           "  --width W           window width in pixels (default 540)\n"
           "  --height H          window height in pixels (default 960)\n"
           "  --fullscreen        fill the screen\n"
           "  --scene N           start at the scene with build index N (default 0)\n"
           "  --screenshot PATH   render --frames frames, write the last one as PNG, exit\n"
           "  --frames N          frames to render for --screenshot (default 60); without it,\n"
           "                      show N frames in the window and exit\n"
           "  --seed N            seed of the game's random numbers\n"
           "  --fps N             frames per second, 0 for uncapped (default: vsync where the\n"
           "                      display paces it, else the display's refresh rate or 60)\n"
           "  --video-game-id ID  the game's identifier at the rewarded-video service\n"
           "                      (default vantor-house)\n"
           "  --video-mode MODE   house videos: plays (default), fails or unready\n"
           "  --help              show this text\n"
           "Play: touch or click a quarter of the screen to hop that way (top right: up and\n"
           "right). Keys: Up hops up-right, Left up-left, Right down-right, Down down-left;\n"
           "F3 shows the frame time; Esc or P pauses.\n";
}

std::string parseCommandLine(const std::vector<std::string>& args, Options& o) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        bool given = false;
        // Takes the next argument whatever it looks like, so `--data --help` names a folder called
        // "--help". Moving i here keeps the loop from reading the value as an option. At the end
        // of the list it writes nothing and returns false.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = v = args[++i];
            given = true;
            return true;
        };
        // What the option needs, and the value it was given instead, if any.
        auto needs = [&](const std::string& what) {
            // `--width 20` gives "--width needs a number of pixels from 64 to 8192, not '20'"; a
            // bare `--width` at the end drops the part from the comma on.
            return a + " needs " + what + (given ? ", not '" + v + "'" : "");
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--data") {
            if (!value(o.dataDir) || o.dataDir.empty()) return needs("a folder");
        } else if (a == "--privacy-url") {
            if (!value(o.privacyUrl)) return needs("an address");
        } else if (a == "--backend") {
            if (!value(v) || !engine::isWebAddress(v)) return needs("an http or https address");
            o.backendUrl = v;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot) || o.screenshot.empty()) return needs("a file");
        } else if (a == "--width" || a == "--height") {
            // Parsed into a local, so a refused size leaves the earlier width or height as it was.
            int n = 0;
            if (!value(v) || !parseNumber(v, n) || n < 64 || n > 8192)
                return needs("a number of pixels from 64 to 8192");
            (a == "--width" ? o.width : o.height) = n;
        } else if (a == "--scene") {
            // Parsed straight into the Options: `--scene -1` is refused, yet o.scene is then -1. A
            // caller that carries on after an error has to parse into a copy.
            if (!value(v) || !parseNumber(v, o.scene) || o.scene < 0)
                return needs("a build index (0 or more)");
        } else if (a == "--frames") {
            if (!value(v) || !parseNumber(v, o.frames) || o.frames < 1)
                return needs("a number of frames (1 or more)");
        } else if (a == "--fps") {
            // The default of -1 cannot be typed, so it still tells that no rate was asked for.
            if (!value(v) || !parseNumber(v, o.fps) || o.fps < 0 || o.fps > 1000)
                return needs("a number of frames per second from 0 (uncapped) to 1000");
        } else if (a == "--video-game-id") {
            if (!value(o.videoGameId) || o.videoGameId.empty()) return needs("an identifier");
        } else if (a == "--video-mode") {
            if (!value(v) || (v != "plays" && v != "fails" && v != "unready"))
                return needs("plays, fails or unready");
            o.videoMode = v;
        } else if (a == "--seed") {
            // Unsigned, so a minus sign is refused and the full 64-bit range fits.
            std::uint64_t seed = 0;
            if (!value(v) || !parseNumber(v, seed)) return needs("a whole number");
            o.seed = seed;
        } else {
            return "unknown option " + a;
        }
    }
    // Done after the loop because the two options may come in either order. `--frames` refuses 0,
    // so 0 here means the default was left: a lone `--screenshot a.png` renders 60 frames, while
    // `--frames 5` beside it stays 5.
    if (!o.screenshot.empty() && o.frames == 0) o.frames = 60;
    return "";
}

}  // namespace vantor::app
