#pragma once
// The in-game tutorial prompts of a first game: whether one is open, whether they are all
// passed, how many have been shown, their texts, and the panel the scene gives them.

#include <array>
#include <string>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Text.h"

namespace vantor {

struct TutorialPromptState {
    static constexpr int promptCount = 4;

    // --- set by the scene ---
    engine::Ref<engine::Text> tutorialText;    // shows the open prompt
    engine::Ref<engine::Object> tutorialRoot;  // the prompt panel, shown while a prompt is open

    // --- kept by the controller ---
    bool tutorialActive = false;   // a prompt is open
    bool tutorialComplete = true;  // no tutorial run is in progress
    int tutorialCount = 0;         // index of the current prompt, 0 to 4
    // Counts the prompts opened, so that a tap is armed only for the prompt that is still open
    // when its one-second wait ends.
    int openings = 0;

    std::array<std::string, promptCount> tutorialTexts{
        "Welcome to Vantor \n Press any corner to move in that direction",
        "Enemies can be killed by the bullets that come from your character",
        "Tap every block to stop enemies from spawning \n Kill any remaining baddies to move to "
        "the next level",
        "Good luck (you'll need it)!!!",
    };
};

}  // namespace vantor
