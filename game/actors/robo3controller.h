#pragma once
// The robot ally that the weapon box brings. Every frame it picks the nearest enemy (the first
// found on a tie) and hops diagonally towards it, one hop per decision, decisions at least
// `inputTime` apart and only between hops; on the bottom row it never hops down, it goes up
// instead. The first enemy that touches it sets it off: the enemies within a squared
// horizontal distance of 1.5 (its own block, not the diagonal neighbours) are frozen, and 0.7 s
// later each pays its `goldDrop` through the controller's `addGold` and dies, and the robot is
// gone. Its object carries a RigidBody (no gravity), a trigger collider and an Animator whose
// "dead" flag plays the blow-up.

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/RigidBody.h"
#include "engine/Routine.h"
#include "engine/Template.h"

namespace vantor {

class GameController;

class robo3controller : public engine::Component {
public:
    static constexpr float kPush = 50;          // along the heading, one step
    static constexpr float kRestHeight = 0.8f;  // where every hop is settled
    static constexpr float kBlastRadiusSquared = 1.5f;
    static constexpr float kBlastDelay = 0.7f;
    static constexpr float kBottomRowZ = -0.5f;  // below this z it never hops down

    // A hop's heading and the label the log gets for it.
    struct Heading {
        const char* label;  // "tl", "tr", "bl" or "br"
        float degrees;
    };
    // The heading towards a target offset (robot minus target) for a robot standing at `z`.
    static Heading headingFor(float diffX, float diffZ, float z);

    // --- set by the scene ---
    engine::TemplateRef effect;  // the explosion
    float inputTime = 1;         // pause between hop decisions

    float diffX = 0, diffZ = 0;  // robot minus target, at the last decision

    // --- read-only views for tools and tests ---
    bool hasTarget() const { return hasEnemy; }
    engine::Object* target() const { return enemyChasing.get(); }
    bool isJumping() const { return jumping; }
    bool isDying() const { return dying; }
    float nextDecisionTime() const { return nextTime; }
    float hopDeadline() const { return nextJump; }

protected:
    void onStart() override;
    void onFrame() override;
    void onTriggerBegin(engine::Object& other) override;

private:
    void findEnemy();
    void decideHop();
    void jump();
    void endHop();
    void hold();
    void blowUp();
    bool inBlast(const engine::Object& enemy) const;
    engine::Routine death();

    engine::Ref<engine::Animator> animator;
    std::vector<engine::Ref<engine::Object>> enemiesArray;  // "Enemy" objects at the last search
    engine::Ref<GameController> gc;
    engine::Ref<engine::Object> enemyChasing;
    bool hasEnemy = false;
    engine::Ref<engine::RigidBody> rb;
    float jumpTime = 2;  // a hop ends at the latest 2 x jumpTime after it began
    float nextJump = 0;
    float nextTime = 0;
    engine::Vec3 startPos{};
    engine::Vec3 newPos{};
    bool stop = false;
    bool jumping = false;
    bool dying = false;
};

}  // namespace vantor
