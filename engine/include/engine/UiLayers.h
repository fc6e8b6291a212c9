#pragma once
// The stacking of the UI, one rule for what is drawn on top and what a press reaches: the
// active top-level canvases by sort order (on equal order, the later made above), then the open
// modal panels in the order they opened. Inside a layer, parents come before their children
// and earlier siblings before later ones; a nested canvas belongs to the layer around it, and
// an open modal panel is left out of the layer around it because it is a layer of its own.

#include <vector>

namespace engine {

class Object;
class World;

struct UiLayer {
    Object* root = nullptr;
    bool modal = false;
};

// Bottom first: the renderer draws them in this order, UiEvents hits them in reverse.
std::vector<UiLayer> uiLayers(World& world);

// True for an open modal panel: the walk of the layer around it skips it.
bool isOwnLayer(const Object& object);

}  // namespace engine
