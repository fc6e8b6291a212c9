#include "game/gameplay/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Animator.h"
#include "engine/RigidBody.h"
#include "game/actors/nukeController.h"
#include "game/actors/playerController.h"
#include "game/actors/robo3controller.h"
#include "game/data/HopDirection.h"
#include "game/data/Playfield.h"
#include "game/gameplay/GameController.h"

namespace vantor {

namespace {

using Hop = AutoPlayer::Hop;

constexpr std::array<Hop, 4> allHops{Hop::upRight, Hop::downLeft, Hop::upLeft, Hop::downRight};

// The character's own direction for a hop (not called with Hop::none).
HopDirection directionOf(Hop hop) {
    switch (hop) {
        case Hop::upRight:
            return HopDirection::UpRight;
        case Hop::downLeft:
            return HopDirection::DownLeft;
        case Hop::upLeft:
            return HopDirection::UpLeft;
        case Hop::downRight:
        case Hop::none:
            break;
    }
    return HopDirection::DownRight;
}

// The hop that points from one place towards another, by the signs of the offsets.
Hop hopTowards(float dx, float dz) {
    if (dx >= 0) return dz >= 0 ? Hop::upRight : Hop::downRight;
    return dz >= 0 ? Hop::upLeft : Hop::downLeft;
}

// The block whose centre is nearest to (x, z), if one is closer than a block's width.
int nearestBlock(float x, float z) {
    int best = playfield::noBlock;
    float bestSquared = 1.0f;
    for (int n = 1; n <= playfield::blockCount; ++n) {
        const engine::Vec3& c = playfield::blockCentres[static_cast<std::size_t>(n)];
        float dx = x - c.x, dz = z - c.z;
        float squared = dx * dx + dz * dz;
        if (squared < bestSquared) best = n, bestSquared = squared;
    }
    return best;
}

// Hops between two blocks, ignoring the edges: every hop moves one unit in x and one in z.
int hopsBetween(int a, int b) {
    engine::Vec3 pa = playfield::blockCentre(a), pb = playfield::blockCentre(b);
    return static_cast<int>(std::lround(std::max(std::fabs(pa.x - pb.x), std::fabs(pa.z - pb.z))));
}

// Where each enemy is, and where a moving one is about to land.
struct Threat {
    std::vector<int> cells;  // blocks it stands on or is flying or rolling over
    int landing = 0;         // the block its current move is heading for, 0 when idle
    float x = 0, z = 0;
};

std::vector<Threat> threatsOf(const std::vector<AutoPlayer::EnemyView>& enemies) {
    std::vector<Threat> out;
    for (const auto& e : enemies) {
        Threat t{{}, 0, e.x, e.z};
        if (int here = nearestBlock(e.x, e.z)) t.cells.push_back(here);
        bool moving = std::fabs(e.vx) > 0.1f && std::fabs(e.vz) > 0.1f;
        if (moving) {
            float sx = e.vx > 0 ? 1.0f : -1.0f, sz = e.vz > 0 ? 1.0f : -1.0f;
            t.landing = nearestBlock(e.x + 0.9f * sx, e.z + 0.9f * sz);
            if (t.landing) t.cells.push_back(t.landing);
            // A roller keeps going: the block after next is in its way too.
            if (int further = nearestBlock(e.x + 1.9f * sx, e.z + 1.9f * sz))
                t.cells.push_back(further);
        }
        out.push_back(t);
    }
    return out;
}

constexpr float onTopOfEnemy = 1000;
constexpr float nextToEnemy = 60;
constexpr float twoHopsFromEnemy = 6;

float dangerAt(int block, const std::vector<Threat>& threats) {
    float danger = 0;
    for (const Threat& t : threats) {
        if (t.landing == block) {
            danger += onTopOfEnemy;
            continue;
        }
        int nearest = std::numeric_limits<int>::max();
        for (int cell : t.cells) nearest = std::min(nearest, hopsBetween(block, cell));
        if (nearest == 0) danger += onTopOfEnemy;
        if (nearest == 1) danger += nextToEnemy;
        if (nearest == 2) danger += twoHopsFromEnemy;
    }
    return danger;
}

bool occupied(int block, const std::vector<Threat>& threats) {
    for (const Threat& t : threats)
        if (std::find(t.cells.begin(), t.cells.end(), block) != t.cells.end()) return true;
    return false;
}

// Hops from `from` to the nearest wanted block other than `from`, around enemies; a large
// number when none can be reached.
int hopsToWanted(int from, const AutoPlayer::View& view, const std::vector<Threat>& threats) {
    std::array<int, playfield::blockCount + 1> dist{};
    dist.fill(-1);
    std::vector<int> queue{from};
    dist[static_cast<std::size_t>(from)] = 0;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        int b = queue[i];
        if (b != from && view.wanted[static_cast<std::size_t>(b - 1)]) return dist[b];
        for (Hop hop : allHops) {
            int next = AutoPlayer::destination(b, hop);
            if (next == playfield::noBlock || dist[static_cast<std::size_t>(next)] >= 0) continue;
            if (occupied(next, threats)) continue;
            dist[static_cast<std::size_t>(next)] = dist[static_cast<std::size_t>(b)] + 1;
            queue.push_back(next);
        }
    }
    return 20;
}

// The nearest enemy standing on one of the four diagonals through the block, if any.
Hop lineOfFire(int block, const std::vector<Threat>& threats) {
    engine::Vec3 c = playfield::blockCentre(block);
    Hop best = Hop::none;
    float bestDistance = 6;
    for (const Threat& t : threats) {
        float dx = t.x - c.x, dz = t.z - c.z;
        if (std::fabs(std::fabs(dx) - std::fabs(dz)) > 0.3f) continue;
        float d = std::fabs(dx);
        if (d > 0.3f && d < bestDistance) best = hopTowards(dx, dz), bestDistance = d;
    }
    return best;
}

// The direction of the nearest enemy, to be ready when it comes down a diagonal.
Hop nearestEnemyDirection(int block, const std::vector<Threat>& threats) {
    engine::Vec3 c = playfield::blockCentre(block);
    Hop best = Hop::none;
    float bestDistance = std::numeric_limits<float>::max();
    for (const Threat& t : threats) {
        float d = std::hypot(t.x - c.x, t.z - c.z);
        if (d < bestDistance) best = hopTowards(t.x - c.x, t.z - c.z), bestDistance = d;
    }
    return best;
}

bool anyWanted(const AutoPlayer::View& view) {
    return std::any_of(view.wanted.begin(), view.wanted.end(), [](bool w) { return w; });
}

// An item is worth a detour only where no enemy stands within a hop of it.
constexpr float itemBonus = 40;
constexpr float perHopToItem = 3;

bool safeForItem(int block, const std::vector<Threat>& threats) {
    return dangerAt(block, threats) < nextToEnemy;
}

// Hops from each block to the nearest safe block holding an item, around enemies (hops go
// both ways, so one search outwards from the items serves every block); 0 where none can be
// reached or there is none to go for.
using ItemHops = std::array<int, playfield::blockCount + 1>;
ItemHops hopsToItems(const AutoPlayer::View& view, const std::vector<Threat>& threats) {
    ItemHops dist{};
    dist.fill(-1);
    std::vector<int> queue;
    for (int b = 1; b <= playfield::blockCount; ++b)
        if (view.item[static_cast<std::size_t>(b - 1)] && safeForItem(b, threats)) {
            dist[static_cast<std::size_t>(b)] = 0;
            queue.push_back(b);
        }
    for (std::size_t i = 0; i < queue.size(); ++i) {
        int b = queue[i];
        for (Hop hop : allHops) {
            int next = AutoPlayer::destination(b, hop);
            if (next == playfield::noBlock || dist[static_cast<std::size_t>(next)] >= 0) continue;
            dist[static_cast<std::size_t>(next)] = dist[static_cast<std::size_t>(b)] + 1;
            if (!occupied(next, threats)) queue.push_back(next);
        }
    }
    for (int& d : dist) d = std::max(d, 0);
    return dist;
}

constexpr float wantedBlockBonus = 30;
constexpr float perHopToWanted = 4;
constexpr float standingStillWhileColouring = 6;
constexpr float enemyInLineBonus = 15;

float valueOf(int block, bool staying, const AutoPlayer::View& view,
              const std::vector<Threat>& threats, const ItemHops& itemHops) {
    float value = -dangerAt(block, threats);
    if (!staying && view.item[static_cast<std::size_t>(block - 1)] && safeForItem(block, threats))
        value += itemBonus;
    else
        value -= perHopToItem * static_cast<float>(itemHops[static_cast<std::size_t>(block)]);
    if (anyWanted(view)) {
        if (!staying && view.wanted[static_cast<std::size_t>(block - 1)])
            value += wantedBlockBonus;
        else
            value -= perHopToWanted * static_cast<float>(hopsToWanted(block, view, threats));
        if (staying) value -= standingStillWhileColouring;
    } else if (lineOfFire(block, threats) != Hop::none) {
        value += enemyInLineBonus;
    }
    return value;
}

}  // namespace

int AutoPlayer::destination(int block, Hop hop) {
    if (hop == Hop::none) return block;
    CellStep s = hopStep(directionOf(hop));
    return playfield::blockAfterHop(block, s.dx, s.dz);
}

const char* AutoPlayer::keyFor(Hop hop) {
    return hop == Hop::none ? "" : hopKey(directionOf(hop));
}

AutoPlayer::Hop AutoPlayer::facingOf(float yawDegrees) {
    Hop best = Hop::downLeft;
    float bestGap = 360;
    for (Hop hop : allHops) {
        float gap = std::fabs(std::remainder(yawDegrees - hopHeading(directionOf(hop)), 360.0f));
        if (gap < bestGap) best = hop, bestGap = gap;
    }
    return best;
}

AutoPlayer::Decision AutoPlayer::decide(const View& view) {
    std::vector<Threat> threats = threatsOf(view.enemies);
    Decision decision;
    ItemHops itemHops{};
    if (std::any_of(view.item.begin(), view.item.end(), [](bool i) { return i; }))
        itemHops = hopsToItems(view, threats);
    float best = valueOf(view.playerBlock, true, view, threats, itemHops);
    for (Hop hop : allHops) {
        int next = destination(view.playerBlock, hop);
        if (next == playfield::noBlock) continue;
        // Turning first costs a moment; a hop straight ahead is worth a little more.
        float value =
            valueOf(next, false, view, threats, itemHops) + (hop == view.facing ? 1.0f : 0.0f);
        if (value > best) best = value, decision.hop = hop;
    }
    if (decision.hop == Hop::none) {
        Hop aim = lineOfFire(view.playerBlock, threats);
        if (aim == Hop::none) aim = nearestEnemyDirection(view.playerBlock, threats);
        if (aim != view.facing) decision.face = aim;
    }
    return decision;
}

void AutoPlayer::hold(engine::World& world, const std::string& key) {
    if (held_ == key) return;
    release(world);
    if (key.empty()) return;
    world.input().keyDown(key);
    held_ = key;
}

void AutoPlayer::release(engine::World& world) {
    if (!held_.empty()) world.input().keyUp(held_);
    held_.clear();
}

bool AutoPlayer::findParts(engine::World& world) {
    if (!gc_) gc_ = world.findComponent<GameController>();
    if (!character_.object) {
        engine::Object* player = world.findWithTag("Player");
        if (!player) return false;
        character_ = {player, player->get<playerController>(), player->get<engine::RigidBody>(),
                      player->get<engine::Animator>()};
    }
    return gc_ && character_.object && character_.controller && character_.body;
}

bool AutoPlayer::characterReady() const {
    bool dead = character_.animator && character_.animator->getBool("dead");
    const playerController& pc = *character_.controller;
    return !dead && !gc_->progress.lifeMethodRunning && !pc.isFrozen() && !pc.isHopping() &&
           !character_.body->isKinematic;
}

AutoPlayer::View AutoPlayer::look(engine::World& world, const GameController& gc) const {
    engine::Vec3 p = character_.object->transform().position();
    View view;
    view.playerBlock = playfield::setCurBlock(p.x, p.z);
    view.facing = facingOf(character_.object->transform().rotation().yawDegrees());
    for (std::size_t i = 0; i < view.wanted.size(); ++i)
        view.wanted[i] =
            !gc.progress.touched[i] || (gc.progress.level >= 10 && !gc.progress.touched2[i]);
    if (gc.progress.allTouched) view.wanted.fill(false);
    // Items lie tagged "powerUp"; a nuke in flight and the robot are not to be picked up.
    for (engine::Object* item : world.findAllWithTag("powerUp")) {
        if (item->get<robo3controller>()) continue;
        if (auto* nuke = item->get<nukeController>(); nuke && nuke->moving) continue;
        engine::Vec3 at = item->transform().position();
        if (int block = nearestBlock(at.x, at.z))
            view.item[static_cast<std::size_t>(block - 1)] = true;
    }
    for (const engine::Ref<engine::Object>& enemy : gc.roster.enemies) {
        if (!enemy) continue;
        engine::Vec3 e = enemy->transform().position();
        EnemyView seen{e.x, e.z, 0, 0};
        if (auto* body = enemy->get<engine::RigidBody>())
            seen.vx = body->velocity.x, seen.vz = body->velocity.z;
        view.enemies.push_back(seen);
    }
    return view;
}

void AutoPlayer::update(engine::World& world) {
    if (!findParts(world) || gc_->progress.gameEnded) return release(world);
    if (character_.controller->IsAwaitingTap()) {
        // An in-game tutorial prompt waits for a tap: any key goes on.
        release(world);
        world.input().keyDown("space");
        world.input().keyUp("space");
        return;
    }
    // Mid-hop, dead or frozen: let go and decide again once it stands ready.
    if (!characterReady()) return release(world);
    View view = look(world, *gc_);
    if (view.playerBlock == playfield::noBlock) return release(world);

    Decision decision = decide(view);
    if (decision.hop != Hop::none)
        hold(world, keyFor(decision.hop));
    else if (decision.face != Hop::none)
        hold(world, keyFor(decision.face));
    else
        release(world);
}

}  // namespace vantor
