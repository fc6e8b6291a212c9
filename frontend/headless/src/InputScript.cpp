#include "headless/InputScript.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

namespace headless {

namespace {

using Kind = ScriptCommand::Kind;

// These texts become ScriptError::expected, so each is worded as the thing that should have stood
// there.
const char* const kCommand = "a command: wait, touch, tap, key or press";
const char* const kSeconds = "a duration in seconds (0 or more)";
const char* const kPlace = "a screen quarter (tl, tr, bl, br) or a pixel X Y";
const char* const kPixelY = "a pixel Y after X";
const char* const kPixel = "pixel coordinates of 0 or more";
const char* const kKey = "a key name";
const char* const kEnd = "the end of the line";

// The carriage return counts as a space so that lines ending in CR LF read the same; load opens
// files in binary mode and leaves it in.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && isSpace(line[at])) ++at;
        std::size_t start = at;
        while (at < line.size() && !isSpace(line[at])) ++at;
        // Spaces at the end of a line leave start equal to at, and no empty word is added.
        if (at > start) words.push_back(line.substr(start, at - start));
    }
    return words;
}

std::optional<double> number(std::string_view word) {
    double value = 0;
    const char* end = word.data() + word.size();
    auto [stop, status] = std::from_chars(word.data(), end, value);
    // The whole word must be a number, so "2s" is refused. from_chars accepts "inf" and "nan",
    // which the finite check turns away.
    if (status != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Reads one line's words into a command; returns what was expected where it went wrong.
class LineReader {
public:
    explicit LineReader(std::vector<std::string_view> words) : words_(std::move(words)) {}

    // Returns nullopt on success. There must be at least one word, which parse ensures by skipping
    // blank lines; after an error the command may be half filled and is to be dropped.
    std::optional<std::string> read(ScriptCommand& command) {
        std::string_view name = words_[0];
        next_ = 1;
        if (name == "wait") return readTimed(command, Kind::Wait);
        if (name == "touch") return readPlace(command, Kind::Touch);
        if (name == "tap") return readPlace(command, Kind::Tap);
        if (name == "key") return readKey(command, Kind::Key);
        if (name == "press") return readKey(command, Kind::Press);
        return kCommand;
    }

private:
    // Gives the next word and moves past it, or nullopt once the line is used up.
    std::optional<std::string_view> take() {
        if (next_ >= words_.size()) return std::nullopt;
        return words_[next_++];
    }

    // Rejects leftover words: "press a b" fails with kEnd.
    std::optional<std::string> finish() {
        return next_ < words_.size() ? std::optional<std::string>(kEnd) : std::nullopt;
    }

    // A missing word, a non-number and a negative value share one message. The duration is the
    // last item of a line, hence the finish here.
    std::optional<std::string> readSeconds(ScriptCommand& command) {
        auto word = take();
        auto seconds = word ? number(*word) : std::nullopt;
        if (!seconds || *seconds < 0) return kSeconds;
        command.seconds = *seconds;
        return finish();
    }

    std::optional<std::string> readTimed(ScriptCommand& command, Kind kind) {
        command.kind = kind;
        return readSeconds(command);
    }

    // Quarter names are tried before numbers. "touch 100 200 1.5" gives pixel (100, 200) for 1.5
    // s, while "touch 100 0.5" takes 0.5 as Y and then fails for want of a duration.
    std::optional<std::string> readPlace(ScriptCommand& command, Kind kind) {
        command.kind = kind;
        auto first = take();
        if (!first) return kPlace;
        if (auto quarter = quarterNamed(*first)) {
            command.quarter = quarter;
        } else {
            auto x = number(*first);
            if (!x) return kPlace;
            auto second = take();
            auto y = second ? number(*second) : std::nullopt;
            if (!y) return kPixelY;
            if (*x < 0 || *y < 0) return kPixel;
            command.pixel = {static_cast<float>(*x), static_cast<float>(*y)};
        }
        return kind == Kind::Touch ? readSeconds(command) : finish();
    }

    std::optional<std::string> readKey(ScriptCommand& command, Kind kind) {
        command.kind = kind;
        auto key = take();
        if (!key) return kKey;
        // Copied, because the word is only a view into the script text. The name is not checked
        // against any list.
        command.key = std::string(*key);
        return kind == Kind::Key ? readSeconds(command) : finish();
    }

    std::vector<std::string_view> words_;
    std::size_t next_ = 1;
};

}  // namespace

// Names are case sensitive: "TL" gives nullopt.
std::optional<Quarter> quarterNamed(std::string_view name) {
    if (name == "tl") return Quarter::TopLeft;
    if (name == "tr") return Quarter::TopRight;
    if (name == "bl") return Quarter::BottomLeft;
    if (name == "br") return Quarter::BottomRight;
    return std::nullopt;
}

// Y grows upwards, so the top quarters sit at three quarters of the height: on an 800 x 600 screen
// TopRight is (600, 450) and BottomLeft (200, 150).
engine::Vec2 quarterPixel(Quarter quarter, int screenWidth, int screenHeight) {
    bool right = quarter == Quarter::TopRight || quarter == Quarter::BottomRight;
    bool top = quarter == Quarter::TopLeft || quarter == Quarter::TopRight;
    float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
    return {right ? w * 0.75f : w * 0.25f, top ? h * 0.75f : h * 0.25f};
}

InputScript InputScript::parse(std::string_view text) {
    InputScript script;
    int lineNumber = 0;
    std::size_t at = 0;
    // The last line needs no newline: end then becomes the text's size and at passes it, which
    // ends the loop. Empty text is one blank line and gives a valid script without commands.
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // Counted before blank lines are skipped, so the number matches the line in the text.
        ++lineNumber;
        if (std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        auto words = splitWords(line);
        if (words.empty()) continue;
        ScriptCommand command;
        command.line = lineNumber;
        if (auto expected = LineReader(std::move(words)).read(command)) {
            // Commands from earlier good lines go too, so a script is never played in part.
            script.commands_.clear();
            script.error_ = ScriptError{lineNumber, *expected};
            return script;
        }
        script.commands_.push_back(std::move(command));
    }
    return script;
}

InputScript InputScript::load(const std::filesystem::path& file) {
    auto unreadable = [&file] {
        InputScript script;
        script.error_ = ScriptError{0, "a readable script file at " + file.string()};
        return script;
    };
    // A folder opens as a stream on some systems and reads as nothing: an empty script.
    std::error_code ec;
    // The overload with an error code reports a missing file by returning false rather than
    // throwing.
    if (!std::filesystem::is_regular_file(file, ec)) return unreadable();
    std::ifstream in(file, std::ios::binary);
    if (!in) return unreadable();
    std::ostringstream text;
    text << in.rdbuf();
    // Only the input stream is checked: an empty file sets the fail bit on text, not on in, and
    // parses as an empty script.
    if (in.bad()) return unreadable();
    return parse(text.str());
}

// Tap and press leave seconds at 0: "wait 1", "tap tl" and "touch br 0.5" total 1.5.
double InputScript::totalSeconds() const {
    double total = 0;
    for (const ScriptCommand& command : commands_) total += command.seconds;
    return total;
}

}  // namespace headless
