/*
 * Checks preference values against the key table, which gives each known key a kind and a range.
 * Repair walks the whole store and rewrites or removes what does not fit, while the read functions
 * apply the same bounds without changing the store. Additions read through that path, saturate and
 * write back, and typed text is parsed under the same kinds and ranges. Level ranges come from the
 * power-up table, and replacements for values of the wrong kind come from running the first-run
 * set-up on a scratch store.
 */
#include "game/data/SavedData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "engine/Log.h"
#include "game/data/FirstRunSetup.h"
#include "game/data/PowerUpKinds.h"
#include "game/data/Saturating.h"

namespace vantor::savedData {

namespace {

using Value = engine::PreferenceStore::Value;
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

// Compares the key's text with each row's level key, so the range follows the price table:
// "goldLv" gives 1 to 5, "botLv" 0 to 5. A key that is no row's level key gets the full 32-bit
// range, which clamps nothing.
IntBounds upgradeLevelBounds(std::string_view key) {
    for (const PowerUpKind& kind : powerUpKinds())
        if (key == kind.levelKey) return {kind.firstLevel, kind.maxLevel()};
    return {kIntMin, kIntMax};
}

PrefKind kindOf(const Value& value) {
    if (std::holds_alternative<std::int32_t>(value)) return PrefKind::Int;
    if (std::holds_alternative<float>(value)) return PrefKind::Float;
    return PrefKind::String;
}

const char* kindName(PrefKind kind) {
    switch (kind) {
        case PrefKind::Int:
            return "a whole number";
        case PrefKind::Float:
            return "a number";
        case PrefKind::String:
            return "a text";
    }
    return "a value";
}

// The last line relies on text being the only alternative left; std::get would throw for another
// one. Floats print with six decimals, so 0.5 appears as 0.500000.
std::string describe(const Value& value) {
    if (auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&value)) return std::to_string(*f);
    return "\"" + std::get<std::string>(value) + "\"";
}

std::string rangeText(IntBounds b) {
    return std::to_string(b.min) + " to " + std::to_string(b.max);
}

// What a fresh install stores, made once from the first-run set-up itself.
const std::map<std::string, Value>& firstRunValues() {
    // Built on the first call and kept until the program ends. The lambda returns the map by
    // value, so it outlives the scratch store, and the log is declared first so that it outlives
    // the store using it.
    static const std::map<std::string, Value> values = [] {
        engine::Log quiet;
        engine::PreferenceStore scratch(quiet);
        firstRunSetup(scratch);
        return scratch.values();
    }();
    return values;
}

std::optional<Value> firstRunValue(std::string_view key) {
    auto it = firstRunValues().find(std::string(key));
    if (it == firstRunValues().end()) return std::nullopt;
    return it->second;
}

// As a float the 32-bit maximum 2147483647 rounds up to 2147483648, so that is the highest result
// for a key without a tighter limit.
float clampFloat(float value, IntBounds b) {
    return std::clamp(value, static_cast<float>(b.min), static_cast<float>(b.max));
}

// The in-range replacement of a stored value of the right kind, or nullopt when it is fine.
std::optional<Value> inRange(const PrefKeyInfo& info, const Value& value) {
    IntBounds b = bounds(info);
    if (auto* i = std::get_if<std::int32_t>(&value)) {
        if (*i >= b.min && *i <= b.max) return std::nullopt;
        return std::clamp(*i, b.min, b.max);
    }
    if (auto* f = std::get_if<float>(&value)) {
        // NaN fails every comparison and would pass through the clamp unchanged, so it is
        // replaced: by the first-run value, or else by the lowest allowed value that is not
        // negative. Infinities are left to the clamp below.
        if (std::isnan(*f))
            return firstRunValue(info.name).value_or(static_cast<float>(std::max(b.min, 0)));
        float clamped = clampFloat(*f, b);
        // Exact comparison is right here, because the clamp returns an in-range value unchanged.
        if (clamped == *f) return std::nullopt;
        return clamped;
    }
    return std::nullopt;
}

// A value of the wrong kind: the first-run value, or nothing (the key is removed). The marker
// of the first run is always removed, so the set-up runs as it does for any value but 1.
std::optional<Value> kindReplacement(const PrefKeyInfo& info) {
    if (info.name == keys::firstGame) return std::nullopt;
    return firstRunValue(info.name);
}

}  // namespace

// The result points into the constant key table, so it stays valid and must not be freed.
const PrefKeyInfo* keyInfo(std::string_view key) {
    for (const PrefKeyInfo& info : allPrefKeys)
        if (info.name == key) return &info;
    return nullptr;
}

IntBounds bounds(const PrefKeyInfo& info) {
    switch (info.range) {
        case PrefRange::Any:
        // The full range here makes repair leave a stored mark alone; only typed input is held to
        // 1, in parseValue.
        case PrefRange::FirstRunMark:
            return {kIntMin, kIntMax};
        case PrefRange::NonNegative:
            return {0, kIntMax};
        case PrefRange::UpgradeLevel:
            return upgradeLevelBounds(info.name);
        // "lives" is also a level key in the power-up table, where the top is 3 + 7 = 10, so the
        // range is 1 to 10.
        case PrefRange::Lives:
            // Fewer lives than the store's first level do no harm, and tests start games with one.
            return {1, upgradeLevelBounds(info.name).max};
        case PrefRange::ClaimLevel:
            return {0, 5};
        case PrefRange::Percent:
            return {0, 100};
        case PrefRange::Multiplier:
            return {1, 100};
        case PrefRange::VideoCount:
            return {0, 5};
    }
    return {kIntMin, kIntMax};
}

// The fallback is returned as given, without clamping, and a key outside the table is returned as
// stored. A stored "goldLv" of 9 reads as 5, but the store keeps the 9.
std::int32_t readInt(const engine::PreferenceStore& prefs, std::string_view key,
                     std::int32_t fallback) {
    const std::string name(key);
    // Must come before the lookup below, since at() throws for a missing key.
    if (!prefs.hasKey(name)) return fallback;
    auto* stored = std::get_if<std::int32_t>(&prefs.values().at(name));
    if (!stored) return fallback;
    const PrefKeyInfo* info = keyInfo(key);
    if (!info) return *stored;
    IntBounds b = bounds(*info);
    return std::clamp(*stored, b.min, b.max);
}

float readFloat(const engine::PreferenceStore& prefs, std::string_view key, float fallback) {
    const std::string name(key);
    if (!prefs.hasKey(name)) return fallback;
    auto* stored = std::get_if<float>(&prefs.values().at(name));
    // NaN and infinities give the fallback here, whereas repair clamps an infinity to the nearest
    // bound.
    if (!stored || !std::isfinite(*stored)) return fallback;
    const PrefKeyInfo* info = keyInfo(key);
    return info ? clampFloat(*stored, bounds(*info)) : *stored;
}

bool soundOn(const engine::PreferenceStore& prefs) {
    return readInt(prefs, keys::volume) != 0;
}

bool owns(const engine::PreferenceStore& prefs, Ability ability) {
    // A missing key reads as 0, and a stored 2 also counts as not owned.
    return readInt(prefs, abilityKey(ability)) == 1;
}

int addInt(engine::PreferenceStore& prefs, std::string_view key, std::int64_t by) {
    const PrefKeyInfo* info = keyInfo(key);
    IntBounds b = info ? bounds(*info) : IntBounds{kIntMin, kIntMax};
    // Two limits in turn: the sum first stops at the 32-bit limits, then at the key's range. With
    // 10 prisms, adding -25 gives -15 and stores 0; a claim level of 5 plus 1 stays 5. A missing
    // key or one of another kind counts as 0 and is overwritten.
    std::int32_t stored = std::clamp(saturatingAdd(readInt(prefs, key), by), b.min, b.max);
    prefs.setInt(std::string(key), stored);
    return stored;
}

int repair(engine::PreferenceStore& prefs, engine::Log& log) {
    // Copied first: repairs change the map being walked.
    std::vector<std::pair<std::string, Value>> stored(prefs.values().begin(), prefs.values().end());
    int repaired = 0;
    for (const auto& [key, value] : stored) {
        const PrefKeyInfo* info = keyInfo(key);
        // Without a table entry there is no kind or range to check against.
        if (!info) continue;
        std::string was = "Saved value of \"" + key + "\" was " + describe(value);
        // The kind is tested before the range, because inRange picks its check by the type the
        // value actually has.
        if (kindOf(value) != info->kind) {
            std::optional<Value> replacement = kindReplacement(*info);
            if (replacement) {
                prefs.set(key, *replacement);
                log.warning(was + ", not " + kindName(info->kind) + "; set to " +
                            describe(*replacement));
            } else {
                // With the key gone, later reads return their caller's fallback.
                prefs.deleteKey(key);
                log.warning(was + ", not " + kindName(info->kind) + "; removed");
            }
            ++repaired;
            continue;
        }
        if (std::optional<Value> clamped = inRange(*info, value)) {
            prefs.set(key, *clamped);
            log.warning(was + ", outside " + rangeText(bounds(*info)) + "; set to " +
                        describe(*clamped));
            ++repaired;
        }
    }
    return repaired;
}

std::optional<Value> parseValue(std::string_view key, std::string_view text, std::string& error) {
    const PrefKeyInfo* info = keyInfo(key);
    if (!info) {
        error = "'" + std::string(key) + "' is not a key the game stores";
        return std::nullopt;
    }
    // Any other value of the first-run mark would wipe the progress at the next start.
    IntBounds b = info->range == PrefRange::FirstRunMark ? IntBounds{1, 1} : bounds(*info);
    const char* end = text.data() + text.size();
    // Fills in the error and returns the empty result in one step; on success the error text is
    // left untouched.
    auto refuse = [&](const std::string& expected) {
        error = std::string(key) + " expects " + expected + ", got '" + std::string(text) + "'";
        return std::nullopt;
    };
    switch (info->kind) {
        case PrefKind::Int: {
            std::int32_t value{};
            auto [ptr, ec] = std::from_chars(text.data(), end, value);
            // The whole text must be one number: "12x" stops before the end, "+5" and " 5" do not
            // parse, and a number too big for 32 bits reports an error code.
            if (text.empty() || ec != std::errc() || ptr != end || value < b.min || value > b.max)
                return refuse("a whole number from " + rangeText(b));
            return value;
        }
        case PrefKind::Float: {
            float value{};
            auto [ptr, ec] = std::from_chars(text.data(), end, value);
            // from_chars accepts "inf" and "nan" as floats, so finiteness needs its own test.
            if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value) ||
                value < static_cast<float>(b.min) || value > static_cast<float>(b.max))
                return refuse("a number from " + rangeText(b));
            return value;
        }
        case PrefKind::String:
            return std::string(text);
    }
    return std::nullopt;
}

}  // namespace vantor::savedData
