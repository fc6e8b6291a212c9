#pragma once
// The look every screen shares: the anchors its rectangles hang from and the colours that
// recur from screen to screen. A colour that belongs to one screen alone stays in its file.

#include "engine/Math.h"

namespace vantor::uiPalette {

// Anchors, as fractions of the parent: x from the left, y from the bottom.
inline constexpr engine::Vec2 centre{0.5f, 0.5f};
inline constexpr engine::Vec2 top{0.5f, 1};
inline constexpr engine::Vec2 bottom{0.5f, 0};
inline constexpr engine::Vec2 left{0, 0.5f};
inline constexpr engine::Vec2 right{1, 0.5f};
inline constexpr engine::Vec2 topLeft{0, 1};
inline constexpr engine::Vec2 topRight{1, 1};
inline constexpr engine::Vec2 bottomLeft{0, 0};
inline constexpr engine::Vec2 bottomRight{1, 0};

// Titles, prices and the gold the player holds.
inline constexpr engine::Color gold = engine::Color::hex(0xffd23f);
// Body text on the dark panels.
inline constexpr engine::Color softText = engine::Color::hex(0xd8def0);
// A mark not yet reached: a store level's dot, an achievement's unlit star.
inline constexpr engine::Color unlitMark = engine::Color::hex(0x3a4560);

}  // namespace vantor::uiPalette
