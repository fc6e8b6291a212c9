#pragma once
// The game scene's canvas: the top labels, the hearts, the power-up labels, the centre ready
// and go messages in their own panels, the restart and menu buttons, and the tutorial prompt.

#include <array>
#include <vector>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Text.h"
#include "engine/World.h"

namespace vantor::gameScene {

struct GameUi {
    engine::Ref<engine::Text> scoreText, goldText, levelText, highScoreText;
    engine::Ref<engine::Text> multiplierText, rapidFireText, freezeText, invText;
    std::array<engine::Ref<engine::Image>, 10> hearts{};
    // Each centre label sits alone in its own panel (its parent object).
    engine::Ref<engine::Text> ready, go;
    engine::Ref<engine::Button> restartButton, menuButton;
    // The tutorial prompt panel, hidden, and the prompt's text inside it.
    engine::Ref<engine::Object> tutorialRoot;
    engine::Ref<engine::Text> tutorialText;
    // The hidden labels that show the points of a coloured block over it.
    std::vector<engine::Ref<engine::Text>> points;
};

GameUi buildGameUi(engine::World& world);

}  // namespace vantor::gameScene
