#include "game/scenes/GamePalette.h"

namespace vantor::gamePalette {

std::array<engine::Color, 10> blockPalette() {
    using engine::Color;
    return {Color::hex(0xff3b30), Color::hex(0xff9500), Color::hex(0xffe14d), Color::hex(0x8ee02a),
            Color::hex(0x1fd67a), Color::hex(0x19e0e0), Color::hex(0x2f8cff), Color::hex(0x8a5cff),
            Color::hex(0xe64dff), Color::hex(0xff5c9d)};
}

}  // namespace vantor::gamePalette
