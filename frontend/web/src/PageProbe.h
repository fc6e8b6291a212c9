#pragma once
// What the page's hooks (window.vantor, frontend/web/page/boot.js) read of the running World,
// for tests and tools: named objects (whether one shows, where it stands, the middle of its UI
// box on the canvas in CSS pixels, its text) and the game clock. Engine terms only: the page
// names the objects.

namespace engine {
class World;
}

namespace webfront {

// From now on the page's `vantor_probe(query, name)` answers about `world`, whose frames are
// drawn on the canvas `canvasSelector` names.
void exposeToPage(engine::World& world, const char* canvasSelector);

}  // namespace webfront
