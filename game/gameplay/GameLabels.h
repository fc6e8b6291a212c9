#pragma once
// The game scene's labels and hearts, as the controller shows them: the top labels, the four
// effect labels, the centre messages (each in a panel of its own) and ten hearts.

#include <array>
#include <string>

#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Text.h"
#include "game/gameplay/PowerUpTimers.h"

namespace vantor {

struct GameLabels {
    static constexpr int MAX_LIVES_SHOWN = 10;

    engine::Ref<engine::Text> scoreText, goldText, levelText, highScoreText;
    engine::Ref<engine::Text> multiplierText, rapidFireText, freezeText, invText;
    // Centre messages; each sits in its own parent panel that is shown or hidden as a whole.
    engine::Ref<engine::Text> ready, go;
    std::array<engine::Ref<engine::Image>, MAX_LIVES_SHOWN> lifeImages{};
    // The game's result on the board the end shows (its score, gold and a new high score).
    engine::Ref<engine::Text> endResult;
    int oldScore = 0;  // the score last written to the score label
    int oldLives = -1;  // the hearts last lit; none yet

    // "Score N", written only when the score has changed since the last write.
    void refreshScore(int score);
    void showScore(int score);
    void showGold(int gold);
    void showHighScore(int highScore);
    // The first n hearts lit, the rest dark.
    void showLives(int n);
    // The same, only when n has changed since the last time.
    void refreshLives(int n);
    void hideEffectLabels();
    // The label of a timed effect.
    engine::Ref<engine::Text>& effectLabel(TimedEffect effect);

    static void setText(const engine::Ref<engine::Text>& label, const std::string& text);
    // Shows or hides a centre message's panel (a label without one, itself).
    static void showPanel(const engine::Ref<engine::Text>& label, bool shown);
};

}  // namespace vantor
