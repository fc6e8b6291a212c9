#pragma once
// The in-game tutorial prompts of a first game: whether one is open, whether they are all
// passed, and how many have been shown.

namespace vantor {

struct TutorialPromptState {
    bool tutorialActive = false;
    bool tutorialComplete = true;
    int tutorialCount = 0;
};

}  // namespace vantor
