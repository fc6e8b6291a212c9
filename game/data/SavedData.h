#pragma once
// The one checked path to the saved data. The preference file is outside input: it can hold a
// value of the wrong kind, a negative currency or a level past its table. Opening the store
// repairs such values key by key (one warning each); every read clamps into the key's range,
// and every sum saturates at the range instead of wrapping.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/PreferenceStore.h"
#include "game/data/Abilities.h"
#include "game/data/PrefKeys.h"

namespace engine {
class Log;
}

namespace vantor::savedData {

struct IntBounds {
    std::int32_t min;
    std::int32_t max;
};

// The key's entry in the key table, or nullptr for a key the game does not store.
const PrefKeyInfo* keyInfo(std::string_view key);
// The sensible values of an int key (floats use them too, as their lowest and highest).
IntBounds bounds(const PrefKeyInfo& info);

// A stored value of the key's kind, clamped into its range; `fallback` when the key is
// missing or holds another kind.
std::int32_t readInt(const engine::PreferenceStore& prefs, std::string_view key,
                     std::int32_t fallback = 0);
float readFloat(const engine::PreferenceStore& prefs, std::string_view key, float fallback = 0);

// Whether music and sounds are on: "volume" 0 (or missing) is off, any other value on.
bool soundOn(const engine::PreferenceStore& prefs);
// Whether the player owns the ability: its key holds 1.
bool owns(const engine::PreferenceStore& prefs, Ability ability);

// Adds `by` to the key's value and stores the sum, saturated at the key's range; returns what
// was stored.
int addInt(engine::PreferenceStore& prefs, std::string_view key, std::int64_t by = 1);

// Repairs every stored key of the table: a value of another kind takes the key's first-run
// value (or is removed when the first run writes none); a value out of range is clamped.
// Keys the game does not know are left as they are. Returns how many keys were repaired.
int repair(engine::PreferenceStore& prefs, engine::Log& log);

// A value typed by a person for a key ("--set key=value"): the value, or nullopt and `error`
// naming what was wrong.
std::optional<engine::PreferenceStore::Value> parseValue(std::string_view key,
                                                         std::string_view text, std::string& error);

}  // namespace vantor::savedData
