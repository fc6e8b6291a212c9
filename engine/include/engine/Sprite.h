#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// An RGBA image made in code (row 0 at the top).
struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4
};

using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace engine
