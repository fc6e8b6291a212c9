/*
 * Turns the command line into SimOptions or one error text. parseOptions() walks the arguments
 * with a Cursor and looks each option up in handlers(); the handler takes its value from the same
 * Cursor, checks it and writes it into the options. The first handler to return false ends the
 * walk with the text it left in the Cursor, and no options are returned. Files and folders are
 * only named here, not opened.
 */
#include "SimOptions.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>

#include "game/data/SavedData.h"

namespace vantor::sim {

namespace {

// Accepts a text only if from_chars uses all of it: 12x, a leading space or plus sign, an empty
// text and a number outside T are refused, and so is -1 for an unsigned T.
template <class T>
std::optional<T> parseWhole(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<double> parseSeconds(const std::string& text) {
    auto value = parseWhole<double>(text);
    // from_chars also reads inf and nan; nan would slip past both comparisons, so isfinite is
    // needed.
    if (!value || !std::isfinite(*value) || *value <= 0 || *value > maxSeconds) return std::nullopt;
    return value;
}

using Args = std::vector<std::string>;

struct Cursor {
    const Args& args;
    std::size_t index = 0;
    std::string error;

    // The value after an option, or an error naming what it should have been.
    std::optional<std::string> value(const std::string& option, const char* expected) {
        if (index + 1 >= args.size()) {
            error = option + " expects " + expected;
            return std::nullopt;
        }
        // Steps onto the value, so that the loop in parseOptions() goes on to the next option and
        // does not read the value as one.
        return args[++index];
    }
    bool fail(const std::string& option, const char* expected, const std::string& got) {
        error = option + " expects " + expected + ", got '" + got + "'";
        return false;
    }
};

using Handler = std::function<bool(Cursor&, SimOptions&)>;

bool parseMode(Cursor& c, SimOptions& o) {
    auto v = c.value("--mode", "default or level");
    if (!v) return false;
    if (*v == "default")
        o.settings.mode = GameMode::defaultMode;
    else if (*v == "level")
        o.settings.mode = GameMode::levelMode;
    else
        return c.fail("--mode", "default or level", *v);
    return true;
}

bool parseSeed(Cursor& c, SimOptions& o) {
    auto v = c.value("--seed", "a whole number from 0");
    if (!v) return false;
    auto seed = parseWhole<std::uint64_t>(*v);
    if (!seed) return c.fail("--seed", "a whole number from 0", *v);
    o.settings.seed = *seed;
    return true;
}

bool parseLevel(Cursor& c, SimOptions& o) {
    auto v = c.value("--level", "a level from 1 to 1000");
    if (!v) return false;
    auto level = parseWhole<int>(*v);
    if (!level || *level < 1 || *level > 1000)
        return c.fail("--level", "a level from 1 to 1000", *v);
    o.settings.startLevel = *level;
    return true;
}

bool parseSecondsOption(Cursor& c, SimOptions& o) {
    // Static, so the text is built once from maxSeconds and its c_str() stays valid. usage() has
    // the limit written out by hand and must change along with it.
    static const std::string expected =
        "a number of seconds above 0, at most " + std::to_string(static_cast<long>(maxSeconds));
    auto v = c.value("--seconds", expected.c_str());
    if (!v) return false;
    auto seconds = parseSeconds(*v);
    if (!seconds) return c.fail("--seconds", expected.c_str(), *v);
    o.settings.seconds = *seconds;
    return true;
}

bool parseData(Cursor& c, SimOptions& o) {
    auto v = c.value("--data", "a folder");
    if (!v) return false;
    // An empty argument still counts as one, so value() lets it through and it is refused here.
    if (v->empty()) return c.fail("--data", "a folder", *v);
    o.settings.dataDir = std::filesystem::path(*v);
    return true;
}

bool parseSet(Cursor& c, SimOptions& o) {
    auto v = c.value("--set", "key=value");
    if (!v) return false;
    // Splits at the first equals sign: a=b=c gives key a and value b=c. A missing key is refused
    // here; an empty value goes on to parseValue().
    auto eq = v->find('=');
    if (eq == std::string::npos || eq == 0) return c.fail("--set", "key=value", *v);
    std::string key = v->substr(0, eq), problem;
    auto value = savedData::parseValue(key, std::string_view(*v).substr(eq + 1), problem);
    if (!value) {
        c.error = "--set " + problem;
        return false;
    }
    // Added, not replaced: repeated --set options are kept in the order given, even for the same
    // key.
    o.settings.presets.emplace_back(key, *value);
    return true;
}

bool parseScript(Cursor& c, SimOptions& o) {
    auto v = c.value("--script", "a script file");
    if (!v) return false;
    if (v->empty()) return c.fail("--script", "a script file", *v);
    o.script = std::filesystem::path(*v);
    return true;
}

bool parseEvents(Cursor& c, SimOptions& o) {
    auto v = c.value("--events", "a file to write");
    if (!v) return false;
    if (v->empty()) return c.fail("--events", "a file to write", *v);
    o.events = std::filesystem::path(*v);
    return true;
}

// Built at the first call. The handlers of the plain switches return the value of their
// assignment, true, which also reports success.
const std::map<std::string, Handler>& handlers() {
    static const std::map<std::string, Handler> table{
        {"--mode", parseMode},
        {"--seed", parseSeed},
        {"--level", parseLevel},
        {"--seconds", parseSecondsOption},
        {"--data", parseData},
        {"--set", parseSet},
        {"--script", parseScript},
        {"--events", parseEvents},
        {"--bot", [](Cursor&, SimOptions& o) { return o.settings.bot = true; }},
        {"--log", [](Cursor&, SimOptions& o) { return o.log = true; }},
        {"--help", [](Cursor&, SimOptions& o) { return o.help = true; }},
    };
    return table;
}

}  // namespace

// With --seed 7 --bot the seed handler moves index from 0 to 1 and the loop then steps to 2. A
// repeated option replaces the earlier value, except --set; --help does not stop the walk, so a
// bad option after it is still an error.
ParseResult parseOptions(const std::vector<std::string>& args) {
    SimOptions options;
    Cursor cursor{args};
    for (; cursor.index < args.size(); ++cursor.index) {
        const std::string& option = args[cursor.index];
        auto it = handlers().find(option);
        if (it == handlers().end()) return {std::nullopt, "unknown option '" + option + "'"};
        if (!it->second(cursor, options)) return {std::nullopt, cursor.error};
    }
    return {options, {}};
}

const char* usage() {
    return "usage: vantor-sim [--mode default|level] [--seed N] [--data DIR] [--set key=value]...\n"
           "                  [--level N] [--script FILE] [--bot] [--seconds T] [--events FILE]\n"
           "                  [--log]\n"
           "Plays the game scene headless and prints one line of JSON with the outcome.\n"
           "--events writes every game event of the run to FILE, one JSON object a line.\n"
           "--set takes keys the game stores, with values of their kind and range; --seconds is\n"
           "at most 86400 (a day of game time). Exit codes: 0 played, 1 the saved data could not\n"
           "be written, 2 bad input or a data folder in use or read-only, 3 stopped on a pause\n"
           "that nothing lifted.\n";
}

}  // namespace vantor::sim
