#include "game/scenes/GamePalette.h"

namespace vantor::gamePalette {

std::array<engine::Color, 10> blockPalette() {
    using engine::Color;
    // Light and dark entries alternate, and each differs from the next (and the last from the
    // first) by 40 or more in CIEDE2000, so every level's two colours, and each level against
    // the one before, are told apart at a glance. All are dark enough for the second
    // colouring's lighter shade to stand clearly apart.
    return {Color::hex(0xff006e), Color::hex(0x164e63), Color::hex(0xff3b30), Color::hex(0x5f0f40),
            Color::hex(0xb45309), Color::hex(0x14532d), Color::hex(0x3182ce), Color::hex(0x7f1d1d),
            Color::hex(0x00897b), Color::hex(0x3a0ca3)};
}

}  // namespace vantor::gamePalette
