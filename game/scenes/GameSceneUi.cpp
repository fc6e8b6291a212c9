#include "game/scenes/GameSceneUi.h"

#include <string>

#include "game/assets/Sprites.h"
#include "game/gameplay/EffectTimeLeft.h"
#include "game/scenes/ShellUi.h"
#include "game/scenes/UiBuild.h"
#include "game/scenes/UiPalette.h"
#include "game/shell/SceneIndex.h"
#include "game/shell/loadScene.h"
#include "game/shell/restartGameMode.h"

namespace vantor::gameScene {

namespace {

using namespace uiPalette;

using engine::Color;
using engine::TextAlign;
using engine::Vec2;
using ui::LabelStyle;
using ui::Placement;

constexpr Color panelColour{0.05f, 0.07f, 0.13f, 0.8f};

void buildTopLabels(engine::World& world, engine::Object& canvas, GameUi& out) {
    out.scoreText = &ui::label(world, canvas, "Score Label", "Score 0",
                               {topLeft, {40, -36}, {620, 84}, topLeft},
                               {66, Color::white(), TextAlign::Left, true});
    out.highScoreText =
        &ui::label(world, canvas, "High Score Label", "High Score 0",
                   {topLeft, {40, -122}, {620, 60}, topLeft}, {44, softText, TextAlign::Left});
    out.goldText =
        &ui::label(world, canvas, "Gold Label", "Gold 0",
                   {topRight, {-40, -36}, {440, 84}, topRight}, {62, gold, TextAlign::Right, true});
    // Under the effects' two rows, at the left: on a wide screen beside the playfield.
    out.levelText = &ui::label(world, canvas, "Level Label", "Level Mode",
                               {topLeft, {40, -415}, {700, 70}, topLeft},
                               {52, Color::hex(0x9fe7ff), TextAlign::Left, true});
}

void buildHearts(engine::World& world, engine::Object& canvas, GameUi& out) {
    engine::SpriteRef heart = assets::heartSprite();
    for (int i = 0; i < 10; ++i) {
        Placement at{topLeft, {40.0f + 78.0f * static_cast<float>(i), -196}, {70, 64}, topLeft};
        engine::Image& image =
            ui::image(world, canvas, "Heart " + std::to_string(i + 1), at, Color::hex(0xff4d6d));
        image.sprite = heart;
        out.hearts[static_cast<std::size_t>(i)] = &image;
    }
}

// The running effects, two by two under the hearts, near the score: each its name and the
// seconds it has left (EffectTimeLeft), which blink with it in its last seconds.
void buildPowerUpLabels(engine::World& world, engine::Object& canvas, GameUi& out) {
    using Toggle = GameController::TextToggle;
    auto label = [&](const char* name, const char* text, float x, float y, Color colour,
                     Toggle effect) {
        // The seconds first, right-aligned in a column of their own, then the name.
        engine::Text& shown =
            ui::label(world, canvas, name, text, {topLeft, {x + 100, y}, {380, 56}, topLeft},
                      {40, colour, TextAlign::Left, true});
        engine::Text& timeLeft =
            ui::label(world, shown.object(), std::string(name) + " Time Left", "",
                      {left, {-100, 0}, {88, 56}, left}, {40, colour, TextAlign::Right, true});
        timeLeft.object().add<EffectTimeLeft>().effect = effect;
        return &shown;
    };
    constexpr float left = 40, right = 540, first = -280, second = -345;
    out.multiplierText = label("Double Points Label", "Double Points!", left, first,
                               Color::hex(0xffe14d), Toggle::Multiplier);
    out.rapidFireText = label("Rapid Fire Label", "Rapid Fire!", right, first, Color::hex(0xff7a45),
                              Toggle::RapidFire);
    out.freezeText =
        label("Freeze Label", "Freeze!", left, second, Color::hex(0x7fdcff), Toggle::Freeze);
    out.invText = label("Invincible Label", "Invincible!", right, second, Color::hex(0xc58bff),
                        Toggle::Invincible);
}

engine::Text& centreMessage(engine::World& world, engine::Object& canvas, const std::string& name,
                            const std::string& text) {
    Placement panelAt{centre, {0, 330}, {900, 280}};
    engine::Image& panel = ui::image(world, canvas, name + " Panel", panelAt, panelColour);
    panel.cornerRadius = 48;
    return ui::label(world, panel.object(), name + " Label", text, {centre, {}, {860, 240}},
                     {104, Color::white(), TextAlign::Center, true});
}

// The end buttons sit in the band under the playfield's front row, clear of the blocks.
void buildEndButtons(engine::World& world, engine::Object& canvas, GameUi& out) {
    engine::Button& restart = ui::button(world, canvas, "Restart Button", "Restart",
                                         {centre, {-230, -490}, {400, 150}}, shellUi::playColour);
    ui::onClick(restart, restart.object().add<restartGameMode>(),
                [](restartGameMode& r) { r.restartScene(); });
    engine::Button& menu = ui::button(world, canvas, "Menu Button", "Menu",
                                      {centre, {230, -490}, {400, 150}}, shellUi::helpColour);
    ui::onClick(menu, menu.object().add<loadScene>(),
                [](loadScene& l) { l.LoadByIndex(sceneIndex::title); });
    out.restartButton = &restart;
    out.menuButton = &menu;
}

// The prompts of a first game: a panel below the playfield, so the blocks, the character and
// the enemies it speaks of stay in view.
void buildTutorialPrompt(engine::World& world, engine::Object& canvas, GameUi& out) {
    engine::Image& panel = ui::image(world, canvas, "Tutorial Prompt Panel",
                                     {{0.5f, 0.2f}, {0, 0}, {980, 340}}, panelColour);
    panel.cornerRadius = 48;
    out.tutorialText =
        &ui::label(world, panel.object(), "Tutorial Prompt Label", "", {centre, {}, {920, 300}},
                   {54, Color::white(), TextAlign::Center});
    out.tutorialRoot = &panel.object();
    panel.object().setActive(false);
}

// A few labels for the points over coloured blocks: more than the blocks a quick player colours
// while one still shows.
void buildPointsLabels(engine::World& world, engine::Object& canvas, GameUi& out) {
    for (int i = 0; i < 6; ++i)
        out.points.emplace_back(&ui::label(world, canvas, "Points " + std::to_string(i + 1), "",
                                           {bottomLeft, {}, {260, 90}},
                                           {48, Color::white(), TextAlign::Center, true}));
}

}  // namespace

GameUi buildGameUi(engine::World& world) {
    GameUi out;
    engine::Object& canvas = ui::canvas(world, "Game Canvas", 0, true);
    buildTopLabels(world, canvas, out);
    buildHearts(world, canvas, out);
    buildPowerUpLabels(world, canvas, out);
    out.ready = &centreMessage(world, canvas, "Ready", "Ready?");
    out.go = &centreMessage(world, canvas, "Go", "Go!");
    buildPointsLabels(world, canvas, out);
    buildEndButtons(world, canvas, out);
    buildTutorialPrompt(world, canvas, out);
    return out;
}

}  // namespace vantor::gameScene
