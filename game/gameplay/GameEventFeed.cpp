/*
 * Passes game events to listeners and turns an event into a line of JSON. emit builds one
 * GameEvent from the caller's fields and calls the listeners in the order they were added; a
 * listener that wants text calls toJson, which writes the time, the type and then the fields.
 */
#include "game/gameplay/GameEventFeed.h"

#include <cstdio>

namespace vantor {

namespace {

// Event texts are the game's own names and kinds, but quote them properly all the same.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // A quote or backslash gets a backslash before it, so the three characters a"b become a\"b
        // between the outer quotes.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string json(const GameEvent::Value& value) {
    if (auto* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    return quoted(std::get<std::string>(value));
}

}  // namespace

const char* toString(EnemyDeath cause) {
    switch (cause) {
        case EnemyDeath::bullet:
            return "bullet";
        case EnemyDeath::contact:
            return "contact";
        case EnemyDeath::ability:
            return "ability";
        case EnemyDeath::boundary:
            return "boundary";
        case EnemyDeath::nuke:
            return "nuke";
        case EnemyDeath::robot:
            return "robot";
    }
    // Reached only by a value outside the named causes.
    return "";
}

std::string GameEvent::toJson() const {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%.2f", static_cast<double>(time));
    std::string out = std::string("{\"t\":") + stamp + ",\"event\":" + quoted(type);
    for (const auto& [name, value] : fields) out += "," + quoted(name) + ":" + json(value);
    return out + "}";
}

void GameEventFeed::emit(float time, const char* type, std::initializer_list<Field> fields) {
    if (listeners_.empty()) return;
    GameEvent event{time, type, {}};
    // Names are copied into strings, so a listener's copy of the event does not depend on the
    // caller's pointers.
    for (const Field& field : fields) event.fields.emplace_back(field.first, field.second);
    for (const Listener& listener : listeners_) listener(event);
}

}  // namespace vantor
