#pragma once
// Shared pieces of the front-end tests: a probe that records what the game's input sees,
// simple scenes, colour checks and the screenshot folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"
#include "sdltest/TestApp.h"

namespace frontend_test {

inline std::filesystem::path screenshotDir() {
    return std::filesystem::path(VANTOR_BUILD_DIR) / "screenshots";
}

// Records the touches and keys the game's code would see during its frames.
class InputProbe : public engine::Component {
public:
    std::vector<engine::Touch> began;
    std::vector<engine::Touch> ended;
    std::vector<std::string> pressedKeys;
    bool anyKey = false;

protected:
    void onFrame() override {
        const engine::Input& input = world().input();
        for (const engine::Touch& t : input.touches()) {
            if (t.phase == engine::TouchPhase::Began) began.push_back(t);
            if (t.phase == engine::TouchPhase::Ended) ended.push_back(t);
        }
        for (const char* key : {"up", "down", "left", "right", "escape", "space", "return",
                                "backspace", "f3", "a", "z", "7"})
            if (input.keyPressed(key)) pressedKeys.push_back(key);
        anyKey = anyKey || input.anyKeyPressed();
    }
};

inline InputProbe& addProbe(engine::World& world) {
    InputProbe* probe = nullptr;
    world.create("probe", [&](engine::Object& o) { probe = &o.add<InputProbe>(); });
    return *probe;
}

// A camera above and in front of the origin, looking down at 50 degrees.
inline engine::Camera& addCamera(engine::World& world, engine::Color background) {
    engine::Camera* camera = nullptr;
    world.create("camera", [&](engine::Object& o) {
        camera = &o.add<engine::Camera>();
        camera->background = background;
        o.transform().setPosition({0, 8, -6});
        o.transform().setRotation(engine::Quat::euler(50, 0, 0));
    });
    return *camera;
}

inline engine::Object& addCube(engine::World& world, engine::Vec3 at, engine::Color color,
                               float side = 1) {
    return world.create("cube", [&](engine::Object& o) {
        o.transform().setPosition(at);
        o.transform().setLocalScale({side, side, side});
        auto& r = o.add<engine::MeshRenderer>();
        r.mesh = std::make_shared<const engine::Mesh>(engine::meshes::bevelledCube(0.06f));
        r.setSharedMaterial(engine::makeMaterial("cube", color));
    });
}

// Same hue: both colours scaled so their largest channel is 1, then compared channel by
// channel. Lighting changes the brightness of a surface, not which colour it is.
inline bool sameHue(engine::Color actual, engine::Color expected, float tolerance = 0.25f) {
    auto norm = [](engine::Color c) {
        float m = std::max({c.r, c.g, c.b, 1e-3f});
        return engine::Color{c.r / m, c.g / m, c.b / m, 1};
    };
    engine::Color a = norm(actual), e = norm(expected);
    return std::abs(a.r - e.r) < tolerance && std::abs(a.g - e.g) < tolerance &&
           std::abs(a.b - e.b) < tolerance;
}

inline std::string describe(engine::Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ", " + std::to_string(c.a) + ")";
}

inline float brightness(engine::Color c) {
    return (c.r + c.g + c.b) / 3;
}

// A window size, and the three every screen must hold up in: portrait, small portrait and
// landscape.
struct WindowSize {
    int width, height;
};
inline constexpr WindowSize kScreenSizes[] = {{540, 960}, {360, 640}, {1280, 720}};

inline sdlfront::TestAppOptions sized(WindowSize size) {
    sdlfront::TestAppOptions options;
    options.width = size.width;
    options.height = size.height;
    return options;
}

inline std::string sizeName(WindowSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

}  // namespace frontend_test
