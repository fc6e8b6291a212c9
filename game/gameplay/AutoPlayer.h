#pragma once
// A bot that plays the game scene through the arrow keys, as a player at a keyboard would: it
// hops towards blocks that still need colour, keeps away from enemies, picks up the items on
// blocks no enemy is near, turns to shoot enemies once the blocks are done, and never hops off
// the playfield on purpose.
//
// Call update() once before every frame. It reads the world (the controller's touch arrays,
// the character's pose and body, the enemies' positions and velocities) and changes only the
// keys held in engine::Input.

#include <array>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Ref.h"
#include "engine/RigidBody.h"
#include "engine/World.h"

namespace vantor {

class GameController;
class playerController;

class AutoPlayer {
public:
    // The four hops, named after the arrow key that makes them.
    enum class Hop { none, upRight, downLeft, upLeft, downRight };

    struct EnemyView {
        float x = 0, z = 0;    // position on the playfield plane
        float vx = 0, vz = 0;  // velocity on that plane
    };
    // What the bot knows when the character stands ready on a block.
    struct View {
        int playerBlock = 1;  // 1..15
        Hop facing = Hop::downLeft;
        std::array<bool, 15> wanted{};  // block n - 1 still counts towards the level's target
        std::array<bool, 15> item{};    // an item to pick up lies on block n - 1
        std::vector<EnemyView> enemies;
    };
    struct Decision {
        Hop hop = Hop::none;   // hop this way (turning first when not facing it)
        Hop face = Hop::none;  // otherwise turn this way to shoot, if not facing it already
        friend bool operator==(const Decision&, const Decision&) = default;
    };

    // The pure choice, given a snapshot; never a hop that leaves the playfield.
    static Decision decide(const View& view);
    // The block reached from `block` by a hop, or 0 off the playfield.
    static int destination(int block, Hop hop);
    static const char* keyFor(Hop hop);
    // The hop whose heading is nearest to this yaw (degrees).
    static Hop facingOf(float yawDegrees);

    void update(engine::World& world);
    // Lets go of every key this bot holds.
    void release(engine::World& world);

private:
    // The character's parts, found again whenever the character is replaced.
    struct Character {
        engine::Ref<engine::Object> object;
        engine::Ref<playerController> controller;
        engine::Ref<engine::RigidBody> body;
        engine::Ref<engine::Animator> animator;
    };
    bool findParts(engine::World& world);
    // The character stands still on a block and takes input.
    bool characterReady() const;
    View look(engine::World& world, const GameController& gc) const;
    void hold(engine::World& world, const std::string& key);

    engine::Ref<GameController> gc_;
    Character character_;
    std::string held_;
};

}  // namespace vantor
