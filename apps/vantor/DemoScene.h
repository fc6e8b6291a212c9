#pragma once

namespace engine {
class World;
}

namespace vantor::app {

// A stand-in scene with the playfield's shape: a stack of bevelled blocks, a character, an
// enemy, an effect and a small UI.
void buildDemoScene(engine::World& world);

}  // namespace vantor::app
