#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// The view the front end renders from its object's transform (looking along forward()).
class Camera : public Component {
public:
    float fieldOfView = 40;  // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height in world units
    float nearPlane = 0.1f;
    float farPlane = 100;
    Color background = Color::hex(0x1b2838);

    // Where a world point shows on a screen of this aspect (width / height), as the front end
    // projects it: (0, 0) the bottom left corner, (1, 1) the top right. False behind the eye.
    bool viewportPoint(Vec3 world, float aspect, Vec2& out) const;
};

}  // namespace engine
