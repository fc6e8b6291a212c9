/*
 * Writes the scene's labels and hearts, and leaves out any whose handle is empty. For score and
 * lives, the refresh methods compare with the value last shown and call the show method only on a
 * change; the show methods write at once and remember the value.
 */
#include "game/gameplay/GameLabels.h"

#include "engine/Object.h"
#include "engine/Transform.h"

namespace vantor {

namespace {

template <class T>
void setShown(const engine::Ref<T>& part, bool shown) {
    if (part) part->object().setActive(shown);
}

// The effect labels, in TimedEffect order.
constexpr std::array<engine::Ref<engine::Text> GameLabels::*, timedEffectKinds.size()>
    effectLabels{&GameLabels::multiplierText, &GameLabels::invText, &GameLabels::freezeText,
                 &GameLabels::rapidFireText};

}  // namespace

void GameLabels::setText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

void GameLabels::showPanel(const engine::Ref<engine::Text>& label, bool shown) {
    if (!label) return;
    engine::Object* panel = label->transform().parent();
    (panel ? *panel : label->object()).setActive(shown);
}

void GameLabels::refreshScore(int score) {
    // oldScore starts at 0, so a first score of 0 is written only by calling showScore directly.
    if (score != oldScore) showScore(score);
}

void GameLabels::showScore(int score) {
    setText(scoreText, "Score " + std::to_string(score));
    oldScore = score;
}

void GameLabels::showGold(int gold) {
    setText(goldText, "Gold " + std::to_string(gold));
}

void GameLabels::showHighScore(int highScore) {
    setText(highScoreText, "High Score " + std::to_string(highScore));
}

void GameLabels::showLives(int n) {
    // With n = 3, images 0 to 2 are lit; 0 or less lights none and more than ten lights all ten.
    for (int i = 0; i < MAX_LIVES_SHOWN; ++i)
        setShown(lifeImages[static_cast<std::size_t>(i)], i < n);
    oldLives = n;
}

void GameLabels::refreshLives(int n) {
    if (n != oldLives) showLives(n);
}

void GameLabels::hideEffectLabels() {
    for (auto label : effectLabels) setShown(this->*label, false);
}

engine::Ref<engine::Text>& GameLabels::effectLabel(TimedEffect effect) {
    return this->*effectLabels[static_cast<std::size_t>(effect)];
}

}  // namespace vantor
