#pragma once
// The templates the game scene hands to its actors: the five enemies, the bullet and the
// enemies' death effects, with the values that make each enemy kind what it is.

#include <array>

#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Mesh.h"
#include "engine/Object.h"
#include "engine/Template.h"

namespace vantor {
class playerController;
}

namespace vantor::gameScene {

// What sets one enemy template apart. Difficulty rises with the kind number, so the level
// table (plain hoppers first, then quick hoppers from level 7, double hoppers from 10, rollers
// from 13 and king blobs from 17) gets harder as it goes:
//   kind 1 hopper:        1 hit,  100 points, 1.6 s between moves
//   kind 2 quick hopper:  2 hits, 150 points, 1.1 s
//   kind 3 double hopper: 2 hits, 250 points, 1.2 s (two hops in a row, then 2 s of rest)
//   kind 4 roller:        3 hits, 300 points, 0.9 s (rolls down a whole diagonal at once)
//   kind 5 king blob:     6 hits, 1000 points, 1.0 s (is moved, not killed, on contact)
// A golden (buffed) copy takes twice the hits. Every pause is above the 0.45 s that a hop
// needs to cross one unit before it turns downward.
struct EnemyKind {
    int enemyNum;
    int health;
    int goldDrop;
    float inputTime;
    engine::Color effectColour;
};

const std::array<EnemyKind, 5>& enemyKinds();

// Every enemy spawned with the controller's rotation (or a template's) faces this way: the
// Euler angles (270, 180, g) that the enemies' moves use, here with g = 45 (down-left).
engine::Quat enemyRotation();

inline constexpr float bulletSpeed = 14;  // units per second
inline constexpr int bulletDamage = 1;

struct EnemyMaterials {
    engine::MaterialRef normal, buff, poisoned, slowed, frozen;
};
EnemyMaterials makeEnemyMaterials();

// An enemy's trigger box: its size (world axes) and its centre in the object's own axes.
struct EnemyTrigger {
    engine::Vec3 size;
    engine::Vec3 center;
};
EnemyTrigger enemyTrigger(int enemyNum);

engine::TemplateRef enemyTemplate(const EnemyKind& kind, const engine::MaterialRef& material);
engine::TemplateRef bulletTemplate();

// Gives `player` what makes it the character in any scene: the "Player" tag, its mesh, a rigid
// body with the actor's physics constants, its trigger, the animator and the controller (with
// its renderer set). The caller places it and fills the controller's scene fields.
// The character's mesh as drawn in play: larger than the trigger, feet at the origin.
engine::MeshRef characterInPlay();
// Makes `block` block number n (1 to 15) of the playfield: its mesh on the shared `material`
// (each block takes its own copy when created), its trigger and its BlockController in the
// level mode's colours. The caller places it.
void addBlockParts(engine::Object& block, int n, const engine::MaterialRef& material);
playerController& addCharacter(engine::Object& player, engine::MaterialRef material);

}  // namespace vantor::gameScene
