#include <string>

#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/MeshRenderer.h"
#include "engine/Ref.h"
#include "engine/Text.h"
#include "game/assets/Meshes.h"
#include "game/assets/Sounds.h"
#include "game/assets/Sprites.h"
#include "game/scenes/DailyRewardPanel.h"
#include "game/scenes/GamePalette.h"
#include "game/scenes/HowToPlayPanel.h"
#include "game/scenes/OnlineUi.h"
#include "game/scenes/ShellScenes.h"
#include "game/scenes/ShellUi.h"
#include "game/scenes/UiBuild.h"
#include "game/scenes/UiPalette.h"
#include "game/shell/DeleteSavedData.h"
#include "game/shell/SceneIndex.h"
#include "game/shell/loadScene.h"
#include "game/shell/muteIfMuted.h"
#include "game/shell/privacyPolicyLink.h"
#include "game/shell/resetPP.h"
#include "game/shell/startMenuController.h"
#include "game/shell/titleMenuDataSender.h"

namespace vantor {

namespace {

using namespace uiPalette;

using engine::Color;
using engine::Object;
using engine::Vec2;
using engine::Vec3;

void buildShowcase(engine::World& world) {
    Object& eye = world.create("Title Camera");
    eye.transform().setPosition({0, 1.6f, -7.5f});
    eye.transform().setRotation(engine::Quat::euler(12, 0, 0));
    auto& camera = eye.add<engine::Camera>();
    camera.fieldOfView = 40;
    camera.background = shellUi::backgroundColour;

    auto model = [&](const char* name, engine::MeshRef mesh, Vec3 at, float yaw, Color colour) {
        Object& o = world.create(name);
        o.transform().setPosition(at);
        o.transform().setRotation(engine::Quat::yaw(yaw));
        auto& renderer = o.add<engine::MeshRenderer>();
        renderer.mesh = std::move(mesh);
        renderer.setSharedMaterial(engine::makeMaterial(name, colour));
        return &o;
    };
    model("Title Block", assets::blockMesh(), {0, 0, 0}, 0, gamePalette::levelModeTouched);
    model("Title Block Left", assets::blockMesh(), {-1.25f, -0.5f, 1.6f}, 0,
          gamePalette::levelModeUntouched);
    model("Title Block Right", assets::blockMesh(), {1.25f, -0.5f, 1.6f}, 0,
          gamePalette::levelModeUntouched);
    // The cast idles as it does in play (the front end animates these rigs).
    model("Title Character", assets::characterMesh(), {0, 0.5f, 0}, 200, Color::white())
        ->add<engine::Animator>()
        .rig = "character";
    model("Title Blob", assets::enemyMesh(1), {-1.25f, 0.3f, 1.6f}, 165, Color::white())
        ->add<engine::Animator>()
        .rig = "enemy";
    model("Title King", assets::enemyMesh(5), {1.25f, 0.35f, 1.6f}, 195, Color::white())
        ->add<engine::Animator>()
        .rig = "enemy";
}

// The source starts playing on its first frame; the window makes the track then.
void buildMusic(engine::World& world) {
    world.create("Title Music", [&](Object& o) {
        auto& music = o.add<engine::AudioSource>();
        music.clip = assets::musicTrack();
        music.loop = true;
        music.volume = 0.6f;
        music.playOnStart = true;
        o.add<muteIfMuted>();
    });
}

// The title's layout in canvas units (the canvas keeps its portrait shape at every window
// size): the logo and the lines of text on top, the play buttons, help, then two rows of smaller
// buttons, and the sound switch, data reset and privacy link along the bottom. The slots are
// the places kept for what joins the menu later.
constexpr Vec2 kWideButton{720, 160};
constexpr Vec2 kRowButton{355, 120};
constexpr float kRowLeft = -182.5f, kRowRight = 182.5f;
constexpr float kRowFont = 40;

// A button of the two short rows: the caption a little smaller, to fit half a row.
engine::Button& rowButton(engine::World& world, Object& canvas, const std::string& name,
                          const std::string& caption, Vec2 at, Color colour) {
    engine::Button& b = ui::button(world, canvas, name, caption, {top, at, kRowButton}, colour);
    for (Object* child : b.object().transform().children())
        if (auto* text = child->get<engine::Text>()) text->fontSize = kRowFont;
    return b;
}

void buildPlayButtons(engine::World& world, Object& canvas, loadScene& loader) {
    engine::Button& levels = ui::button(world, canvas, "Play Levels Button", "Play Levels",
                                        {top, {0, -620}, kWideButton}, shellUi::playColour);
    ui::onClick(levels, loader, [](loadScene& l) { l.LoadIfTutorial(); });
    engine::Button& endless = ui::button(world, canvas, "Play Endless Button", "Play Endless",
                                         {top, {0, -800}, kWideButton}, shellUi::endlessColour);
    ui::onClick(endless, loader, [](loadScene& l) { l.LoadDefaultMode(); });
}

// The store and the achievements are scenes of their own, loaded by index (the store is saved
// first, as with every load by index).
void buildSceneButtons(engine::World& world, Object& canvas, loadScene& loader) {
    engine::Button& store =
        rowButton(world, canvas, "Store Button", "Store", {kRowLeft, -1115}, shellUi::storeColour);
    ui::onClick(store, loader, [](loadScene& l) { l.LoadByIndex(sceneIndex::store); });
    engine::Button& achievements = rowButton(world, canvas, "Achievements Button", "Achievements",
                                             {kRowRight, -1115}, shellUi::achievementsColour);
    ui::onClick(achievements, loader,
                [](loadScene& l) { l.LoadByIndex(sceneIndex::achievements); });
}

// A confirmation card in front of the two ways to wipe the saved data.
void buildResetPanel(engine::World& world, Object& canvas, engine::Button& opener) {
    shellUi::Panel panel = shellUi::panel(world, canvas, "Reset Data Panel", {900, 900});
    Object& card = *panel.card;
    ui::label(world, card, "Reset Question", "Erase all saved data?", {top, {0, -90}, {840, 110}},
              {72, Color::white(), engine::TextAlign::Center, true});
    ui::label(world, card, "Reset Warning",
              "Gold, prisms, upgrades, records and your name will be gone for good.",
              {top, {0, -260}, {800, 200}},
              {48, softText, engine::TextAlign::Center, false, false});
    engine::Button& erase = ui::button(world, card, "Erase Button", "Erase",
                                       {centre, {0, -40}, {640, 140}}, shellUi::dangerColour);
    engine::Button& eraseAndQuit =
        ui::button(world, card, "Erase And Quit Button", "Erase and Quit",
                   {centre, {0, -210}, {640, 140}}, shellUi::dangerColour);
    engine::Button& cancel = ui::button(world, card, "Reset Cancel Button", "Cancel",
                                        {centre, {0, -370}, {640, 130}}, shellUi::menuColour);
    Object& root = *panel.root;
    root.setActive(false);
    ui::onClick(erase, erase.object().add<resetPP>(), [](resetPP& r) { r.reset(); });
    ui::showOnClick(erase, root, false);
    ui::onClick(eraseAndQuit, eraseAndQuit.object().add<DeleteSavedData>(),
                [](DeleteSavedData& d) { d.DeleteAllData(); });
    ui::showOnClick(cancel, root, false);
    ui::showOnClick(opener, root, true);
}

void buildMenu(engine::World& world, const ShellSettings& settings, startMenuController& menu) {
    Object& canvas = ui::canvas(world, "Title Canvas");
    engine::Image& logo =
        ui::image(world, canvas, "Title Logo", {top, {0, -150}, {760, 185}}, Color::white());
    logo.sprite = assets::logoSprite();
    ui::label(world, canvas, "Title Tagline", "Hop. Colour. Survive.", {top, {0, -275}, {900, 60}},
              {44, softText});

    Object& loaderObject = world.create("Scene Loader");
    auto& loader = loaderObject.add<loadScene>();
    buildPlayButtons(world, canvas, loader);

    engine::Button& help = ui::button(world, canvas, "How To Play Button", "How to Play",
                                      {top, {0, -965}, {720, 130}}, shellUi::helpColour);
    buildSceneButtons(world, canvas, loader);
    DailyRewardController& rewards =
        addDailyRewardPanel(world, canvas, {top, {kRowLeft, -1265}, kRowButton});
    for (Object* child : rewards.DailyRewardButton()->object().transform().children())
        if (auto* text = child->get<engine::Text>()) text->fontSize = kRowFont;
    menu.dailyRewardController = &rewards;

    shellUi::musicToggle(world, canvas, {bottom, {-380, 250}});
    engine::Button& reset = ui::button(world, canvas, "Reset Data Button", "Reset Data",
                                       {bottom, {310, 250}, {300, 110}}, shellUi::dangerColour);
    engine::Button& privacy =
        ui::button(world, canvas, "Privacy Policy Button", "Privacy Policy",
                   {bottom, {0, 100}, {520, 84}}, Color{0.35f, 0.42f, 0.55f, 0.45f});
    world.create("Privacy Link", [&](Object& o) {
        auto& link = o.add<privacyPolicyLink>();
        link.policyButton = &privacy;
        link.policyUrl = settings.privacyPolicyUrl;
    });

    // The panels' backdrops dim the whole window, in landscape too.
    Object& panels = ui::canvas(world, "Title Panels Canvas", 0, true);
    HowToPlayController& pages = titleScene::buildHowToPlayPanel(world, panels);
    if (Object* pagesRoot = pages.root.get()) ui::showOnClick(help, *pagesRoot, true);
    buildResetPanel(world, panels, reset);
}

}  // namespace

// The title menu: the mode holder, the first-run set-up, the play buttons, help, the store, the
// achievements, the daily rewards, music, data reset and the privacy link, over a small scene of
// the playfield's cast.
void buildTitleScene(engine::World& world, const ShellSettings& settings) {
    world.create("Mode Holder", [](Object& o) { o.add<titleMenuDataSender>(); });
    // Made before the music toggle, so a fresh install's saved values exist when it reads them.
    startMenuController* menu = nullptr;
    world.create("Start Menu", [&](Object& o) {
        menu = &o.add<startMenuController>();
        menu->rewardedVideos = settings.rewardedVideos;
        menu->rewardedVideoGameId = settings.rewardedVideoGameId;
    });
    buildShowcase(world);
    buildMusic(world);
    buildMenu(world, settings, *menu);
    // The welcome line and tip, the message box, the leaderboard and the settings (OnlineUi),
    // at their places in the menu's layout.
    // The welcome line holds two lines: the greeting and the player's name.
    onlineUi::TitlePlaces places{{top, {0, -375}, {960, 120}},
                                 {top, {0, -483}, {960, 96}},
                                 {top, {kRowRight, -1265}, kRowButton},
                                 {bottom, {-410, 100}, {220, 84}},
                                 kRowFont};
    onlineUi::buildTitleOnline(world, *menu, settings.backendClient, places);
}

}  // namespace vantor
