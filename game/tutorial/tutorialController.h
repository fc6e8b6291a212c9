#pragma once
// The tutorial scene's lesson: a chain of timed routines that shows one instruction at a time,
// prompts the four hops with corner pictures (down-left, up-right, up-left, down-right), then
// demonstrates shooting at targets and ends at the next new touch, which marks the tutorial
// complete and opens the game. The character (in tutorial mode) lets through only the hop
// the flags ask for and starts the next prompt on this controller.

#include <vector>

#include "engine/Animator.h"
#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/RigidBody.h"
#include "engine/Routine.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "game/actors/TutorialHops.h"

namespace vantor {

class tutorialController : public TutorialHops {
public:
    static constexpr float SPEED_MULTIPLIER = 75.0f;

    // --- set by the scene ---
    engine::TemplateRef bullet;
    engine::TemplateRef basicEnemy;
    int curText = 0;
    std::vector<engine::Ref<engine::Text>> tutTexts;  // at least nine
    engine::Ref<engine::Image> botRight, topRight, botLeft, topLeft;
    engine::Ref<engine::Object> player;

    bool jumping = false;
    bool canFirstTap = false;
    bool firstTap = false, secondTap = false, thirdTap = false, fourthTap = false;
    bool spawnEnem = false;
    bool hopOpen = false;  // see TutorialHopState

    TutorialHopState hopState() const override;
    engine::Routine fadeToTR() override;
    engine::Routine fadeToTL() override;
    engine::Routine fadeToBR() override;
    engine::Routine fadeToShoot() override;

    // Marks the tutorial complete, saves and opens the game (also the skip button).
    void finishTutorial();

    bool isShooting() const { return shooting; }
    bool isOver() const { return endTime; }

protected:
    void onStart() override;
    void onFrame() override;

private:
    engine::Routine howToPlay();
    // Fades the shown instruction and the corner picture `from` out over `seconds`, then
    // shows the next instruction and the picture `to` (either picture may be empty) and opens
    // the hop `to` asks for, all in one frame.
    engine::Routine nextInstruction(float seconds, engine::Ref<engine::Image> from,
                                    engine::Ref<engine::Image> to);

    // Lets the character make the hop that `prompt` asks for.
    void openHopOf(const engine::Image* prompt);
    void nextText();
    void showText(int index, bool shown);
    void fireAtTargets();
    bool touchJustBegan() const;

    // Scripted hops for the scene (animation events of the character's animator).
    void setBotLeft();
    void setTopRight();
    void setTopLeft();
    void setBotRight();
    void hop(float heading, bool turn);
    void listenToHopEvents();

    engine::Ref<engine::RigidBody> rb;
    engine::Ref<engine::Animator> anim;
    float halfJump = 0, jumpTime = 0.3f, nextJump = 0;
    float nextShot = 0;
    engine::Vec3 startPos{};
    engine::Vec3 pos{};
    bool shooting = false;
    bool endTime = false;
    bool leaving_ = false;
};

}  // namespace vantor
