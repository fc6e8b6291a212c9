/*
 * Builds the achievements screen from code: a camera, a canvas with title and gold label, ten rows
 * and a back button. buildRow creates one row's widgets first and then adds an
 * achievementController to the row and hands it pointers to them. The texts left empty and the
 * unlit stars are starting values for that controller to replace. The same gold label goes to all
 * ten controllers, so it has to be built before the rows.
 */
#include <array>
#include <string>

#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/Ref.h"
#include "game/assets/Sprites.h"
#include "game/economy/achievementController.h"
#include "game/scenes/ShellScenes.h"
#include "game/scenes/ShellUi.h"
#include "game/scenes/UiBuild.h"
#include "game/scenes/UiPalette.h"
#include "game/shell/SceneIndex.h"
#include "game/shell/loadScene.h"

namespace vantor {

namespace {

using namespace uiPalette;

using engine::Color;
using engine::Object;
using engine::Vec2;

constexpr Color barBackColour = Color::hex(0x1f2940);
constexpr Vec2 rowSize{1000, 138};
constexpr float firstRowTop = 270;  // canvas units below the top
// With rows 138 high this leaves 8 units between neighbours.
constexpr float rowStep = 146;

// The four one-shot rows' descriptions (the counter rows make theirs from their targets).
constexpr std::array<const char*, 4> oneShotDescriptions{
    "Beat a level enemy-free",
    "Reach level 20",
    "Kill a King Blob",
    "Level 15, no life lost",
};

// buttonNum runs from 1 to 10 and does three jobs: it places the row, picks its description and
// tells the controller which achievement it stands for. Numbers above 10 would index past
// oneShotDescriptions.
void buildRow(engine::World& world, Object& canvas, int buttonNum, engine::Text& goldLabel) {
    std::string name = "Achievement " + std::to_string(buttonNum);
    // Offsets grow upwards, hence the minus. Row 1 has its top edge at -270 and row 10 at -(270 +
    // 9 * 146) = -1584, so the list ends 1722 units below the canvas top.
    float y = -(firstRowTop + static_cast<float>(buttonNum - 1) * rowStep);
    engine::Image& card =
        ui::image(world, canvas, name, {top, {0, y}, rowSize, top}, shellUi::cardColour);
    card.cornerRadius = 28;
    Object& row = card.object();

    // Rows 7 to 10 take entries 0 to 3; rows 1 to 6 start with an empty text.
    std::string description =
        buttonNum >= 7 ? oneShotDescriptions[static_cast<std::size_t>(buttonNum - 7)] : "";
    engine::Text& text =
        ui::label(world, row, name + " Text", description, {topLeft, {34, -44}, {600, 56}, left},
                  {40, Color::white(), engine::TextAlign::Left, true, false});

    engine::Image& barBack = ui::image(world, row, name + " Bar",
                                       {bottomLeft, {34, 36}, {540, 28}, left}, barBackColour);
    barBack.cornerRadius = 14;
    // Full until the row's first refresh says otherwise; a claimable row keeps it full.
    engine::Image& fill = ui::image(world, barBack.object(), name + " Bar Fill",
                                    {centre, {}, {540, 28}}, shellUi::playColour);
    fill.cornerRadius = 14;
    fill.fillMethod = engine::FillMethod::Horizontal;

    // Plain pointers, because the images belong to the world; the array just carries them to the
    // controller's three star fields.
    std::array<engine::Image*, 3> stars{};
    for (int i = 0; i < 3; ++i) {
        stars[static_cast<std::size_t>(i)] =
            &ui::image(world, row, name + " Star " + std::to_string(i + 1),
                       {topLeft, {624 + static_cast<float>(i) * 56, -44}, {52, 52}}, unlitMark);
        stars[static_cast<std::size_t>(i)]->sprite = assets::starSprite();
    }
    engine::Text& status =
        ui::label(world, row, name + " Status", "", {bottomLeft, {680, 36}, {210, 48}},
                  {36, softText, engine::TextAlign::Center});

    engine::Button& claim = ui::button(world, row, name + " Claim", "Claim",
                                       {topRight, {-104, -44}, {176, 70}}, shellUi::playColour);
    engine::Text& rewardLabel =
        ui::label(world, row, name + " Reward", "", {bottomRight, {-104, 34}, {196, 46}},
                  {38, gold, engine::TextAlign::Center, true});

    // Added last, once all the widgets it points to exist.
    auto& controller = row.add<achievementController>();
    controller.buttonNum = buttonNum;
    controller.Star1 = stars[0];
    controller.Star2 = stars[1];
    controller.Star3 = stars[2];
    controller.filledRect = &fill;
    controller.ClaimReward = &claim;
    controller.achievementText = &text;
    controller.rewardText = &rewardLabel;
    controller.statusText = &status;
    controller.goldText = &goldLabel;
    // The click is tied to this row's own controller, so each Claim button claims its own
    // achievement.
    ui::onClick(claim, controller, [](achievementController& a) { a.claimReward(); });
}

}  // namespace

// Ten rows of achievements under the player's gold, and the way back to the title.
void buildAchievementsScene(engine::World& world) {
    Object& eye = world.create("Achievements Camera");
    eye.add<engine::Camera>().background = shellUi::backgroundColour;

    Object& canvas = ui::canvas(world, "Achievements Canvas");
    ui::label(world, canvas, "Achievements Title", "Achievements", {top, {0, -100}, {900, 120}},
              {88, Color::white(), engine::TextAlign::Center, true});
    engine::Text& goldLabel =
        ui::label(world, canvas, "Achievements Gold", "Gold 0", {top, {0, -205}, {900, 80}},
                  {60, gold, engine::TextAlign::Center, true});
    for (int buttonNum = 1; buttonNum <= 10; ++buttonNum)
        buildRow(world, canvas, buttonNum, goldLabel);

    // The scene loader gets an object of its own, outside the canvas, and is there to serve the
    // back button.
    Object& loaderObject = world.create("Scene Loader");
    auto& loader = loaderObject.add<loadScene>();
    engine::Button& back = ui::button(world, canvas, "Achievements Back Button", "Back",
                                      {bottom, {0, 95}, {420, 120}}, shellUi::menuColour);
    ui::onClick(back, loader, [](loadScene& l) { l.LoadByIndex(sceneIndex::title); });
}

}  // namespace vantor
