#pragma once
// The game's events as they happen: an enemy spawned or killed, a block coloured, a life lost,
// a level beaten, the game ended. Tools listen (the simulator writes them as JSON lines for
// balance checks and replays); with no listener an event costs one test.

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vantor {

// How an enemy left the game.
enum class EnemyDeath { bullet, contact, ability, boundary, nuke, robot };
const char* toString(EnemyDeath cause);

struct GameEvent {
    using Value = std::variant<int, bool, std::string>;
    float time = 0;    // game time
    std::string type;  // "enemy_spawned", "block_coloured", ...
    std::vector<std::pair<std::string, Value>> fields;

    // One JSON object: {"t":1.50,"event":"...", then the fields in order}.
    std::string toJson() const;
};

class GameEventFeed {
public:
    using Field = std::pair<const char*, GameEvent::Value>;
    using Listener = std::function<void(const GameEvent&)>;

    void listen(Listener listener) { listeners_.push_back(std::move(listener)); }
    bool listening() const { return !listeners_.empty(); }
    void emit(float time, const char* type, std::initializer_list<Field> fields);

private:
    std::vector<Listener> listeners_;
};

}  // namespace vantor
