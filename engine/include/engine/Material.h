#pragma once

#include <memory>
#include <string>

#include "engine/Math.h"

namespace engine {

// Surface look of a mesh renderer. Shared between renderers unless copied per object.
struct Material {
    std::string name;
    Color color{1, 1, 1, 1};
    Color emission{0, 0, 0, 1};  // added after lighting
    float shininess = 0.2f;      // 0 matte .. 1 glossy
};

using MaterialRef = std::shared_ptr<Material>;

inline MaterialRef makeMaterial(std::string name, Color color) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = color;
    return m;
}

}  // namespace engine
