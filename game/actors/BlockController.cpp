#include "game/actors/BlockController.h"

#include <memory>

#include "game/gameplay/GameController.h"

namespace vantor {

namespace {

// The second colouring mixes the colour most of the way towards white, so that a block coloured
// twice stands clearly apart from one coloured once: for every palette entry the two differ by
// 25 or more (CIEDE2000). The opacity below 0.9 is raised by 0.1.
constexpr float kSecondShadeTowardsWhite = 0.7f;
constexpr float kRaiseOpacityBelow = 0.9f;
constexpr float kRaiseOpacityBy = 0.1f;

float towardsWhite(float component) {
    return component + (1 - component) * kSecondShadeTowardsWhite;
}

float raiseOpacity(float alpha) {
    return alpha < kRaiseOpacityBelow ? alpha + kRaiseOpacityBy : alpha;
}

}  // namespace

void BlockController::onCreate() {
    currentRenderer = object().get<engine::MeshRenderer>();
    if (currentRenderer) {
        const engine::MaterialRef& shared = currentRenderer->sharedMaterial();
        currentMaterial = std::make_shared<engine::Material>(shared ? *shared : engine::Material{});
        currentRenderer->setSharedMaterial(currentMaterial);
    } else {
        // A block without a renderer still keeps its colours, so the rules run the same.
        currentMaterial = std::make_shared<engine::Material>();
    }
    if (gameController) gc = gameController->get<GameController>();
}

void BlockController::onStart() {
    touchedOnce = false;
    canTouchTwice = false;
}

void BlockController::onTriggerBegin(engine::Object& other) {
    if (other.tag() != "Player") return;
    if (!touchedOnce) {
        if (gc) gc->counter(blockNum - 1);
        show(nextLevelColor);
        colorChanging = false;
        touchedOnce = true;
        return;
    }
    // The flags stay set, so every later landing repeats this; the controller scores only the
    // first of them.
    if (canTouchTwice && gc && gc->getLevel() >= kSecondColouringLevel) {
        gc->counter(blockNum - 1);
        show(MakeColor(nextLevelColor, true));
    }
}

void BlockController::onTriggerEnd(engine::Object& other) {
    if (other.tag() == "Player" && touchedOnce) canTouchTwice = true;
}

void BlockController::SetStartingColor(engine::Color color) {
    levelColor = color;
}

void BlockController::ChangeColorForLevel(engine::Color color) {
    levelColor = nextLevelColor;
    nextLevelColor = color;
}

void BlockController::SetBlockColor(engine::Color color) {
    show(color);
}

void BlockController::EndRainbow() {
    colorChanging = false;
    show(levelColor);
}

void BlockController::resetToLevelColor() {
    show(levelColor);
    resetTouched();
}

void BlockController::resetTouched() {
    touchedOnce = false;
    canTouchTwice = false;
}

engine::Color BlockController::displayedColor() const {
    return currentMaterial ? currentMaterial->color : engine::Color{};
}

engine::Color BlockController::MakeColor(engine::Color color, bool doubleTouch) {
    if (!doubleTouch) return color;
    return {towardsWhite(color.r), towardsWhite(color.g), towardsWhite(color.b),
            raiseOpacity(color.a)};
}

void BlockController::show(engine::Color color) {
    // Before onCreate (a controller painting during its own set-up) there is nothing to paint.
    if (currentMaterial) currentMaterial->color = color;
}

}  // namespace vantor
