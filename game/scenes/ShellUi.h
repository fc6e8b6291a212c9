#pragma once
// Looks and small widgets shared by the shell's scenes and the pause menu.

#include "engine/Button.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "game/scenes/UiBuild.h"

namespace vantor::shellUi {

inline constexpr engine::Color backgroundColour = engine::Color::hex(0x141b2d);
inline constexpr engine::Color cardColour{0.09f, 0.11f, 0.2f, 0.96f};
inline constexpr engine::Color playColour = engine::Color::hex(0x2fbf71);
inline constexpr engine::Color endlessColour = engine::Color::hex(0xff8c2e);
inline constexpr engine::Color helpColour = engine::Color::hex(0x2f7cff);
inline constexpr engine::Color storeColour = engine::Color::hex(0x8a4fe8);
inline constexpr engine::Color achievementsColour = engine::Color::hex(0x1a9e9a);
inline constexpr engine::Color leaderboardColour = engine::Color::hex(0xd6459a);
inline constexpr engine::Color menuColour = engine::Color::hex(0x5a6a8a);
inline constexpr engine::Color dangerColour = engine::Color::hex(0xd8434f);
inline constexpr engine::Color iconColour = engine::Color::hex(0xe8ecf8);

// The music toggle: a loudspeaker icon that is itself the button, with its caption to the
// right. Its musicTextChanger sets both from the saved sound switch.
engine::Button& musicToggle(engine::World& world, engine::Object& parent,
                            const ui::Placement& iconAt);

// A full-screen panel: a dimmed backdrop stretched over the canvas with a card in the middle.
// It is modal (engine::Modal): open, nothing else draws over it or hears a press, and a press
// on its backdrop does nothing unless the backdrop is given a button of its own.
struct Panel {
    engine::Object* root = nullptr;
    engine::Object* card = nullptr;
};
Panel panel(engine::World& world, engine::Object& canvas, const std::string& name,
            engine::Vec2 cardSize);

}  // namespace vantor::shellUi
