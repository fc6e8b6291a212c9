/*
 * Sets up a camera for the background colour, a canvas with a glow, a logo and a caption, and an
 * object that plays them as a clip. The pictures are made first because the VideoPlayer is given
 * their addresses. SplashScreenController sits on the same object and is pointed at that player.
 */
#include "engine/Camera.h"
#include "engine/Image.h"
#include "game/assets/Sprites.h"
#include "game/scenes/ShellScenes.h"
#include "game/scenes/ShellUi.h"
#include "game/scenes/UiBuild.h"
#include "game/scenes/UiPalette.h"
#include "game/shell/SplashScreenController.h"
#include "game/shell/VideoPlayer.h"

namespace vantor {

namespace {

using namespace uiPalette;

using engine::Color;

}  // namespace

// The splash: the logo clip over a dark screen, then the title scene.
void buildSplashScene(engine::World& world, const ShellSettings& settings) {
    engine::Object& eye = world.create("Splash Camera");
    eye.add<engine::Camera>().background = Color::hex(0x0b0f1a);

    engine::Object& canvas = ui::canvas(world, "Splash Canvas");
    engine::Image& backdrop =
        ui::image(world, canvas, "Splash Glow", {centre, {0, 60}, {1000, 1000}},
                  Color{0.18f, 0.3f, 0.75f, 0.3f});
    // Half of the 1000-unit side, which rounds the square into a full circle.
    backdrop.cornerRadius = 500;
    engine::Image& logo =
        ui::image(world, canvas, "Splash Logo", {centre, {0, 60}, {900, 219}}, Color::white());
    logo.sprite = assets::logoSprite();
    engine::Text& caption = ui::label(world, canvas, "Splash Caption", "Hop. Colour. Survive.",
                                      {centre, {0, -160}, {900, 90}}, {60, softText});

    world.create("Splash Player", [&](engine::Object& o) {
        auto& player = o.add<VideoPlayer>();
        // The clip's length comes from the shell settings, so registering the scenes with other
        // settings changes it.
        player.length = settings.splashSeconds;
        player.logo = &logo;
        player.backdrop = &backdrop;
        player.caption = &caption;
        o.add<SplashScreenController>().videoPlayer = &player;
    });
}

}  // namespace vantor
