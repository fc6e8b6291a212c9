/*
 * Lists the UI's layers from bottom to top: outermost active canvases first, then open panels
 * above them all. UiEvents walks that list backwards to find what a press hits, and isOwnLayer
 * keeps its walk through a subtree from entering a panel that is a layer itself.
 */
#include "engine/UiLayers.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/Modal.h"
#include "engine/Object.h"
#include "engine/World.h"

namespace engine {

namespace {

// The climb starts at the parent, so an object's own canvas does not count.
bool hasCanvasAbove(const Object& object) {
    for (const Object* o = object.transform().parent(); o; o = o->transform().parent())
        if (o->get<Canvas>()) return true;
    return false;
}

// An open panel counts only inside a canvas: that is where it lays out.
bool inCanvas(const Object& object) {
    return object.get<Canvas>() || hasCanvasAbove(object);
}

}  // namespace

bool isOwnLayer(const Object& object) {
    const Modal* modal = object.get<Modal>();
    return modal && modal->isActiveAndEnabled();
}

std::vector<UiLayer> uiLayers(World& world) {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : world.findComponents<Canvas>())
        if (canvas->isActiveAndEnabled() && !hasCanvasAbove(canvas->object()))
            canvases.push_back(canvas);
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        // Lower sortOrder lies beneath; equal values fall back to the object id, so ties keep a
        // fixed order.
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return a->object().id() < b->object().id();
    });
    std::vector<Modal*> panels;
    for (Modal* modal : world.findComponents<Modal>())
        if (modal->isActiveAndEnabled() && inCanvas(modal->object())) panels.push_back(modal);
    std::stable_sort(panels.begin(), panels.end(), [](const Modal* a, const Modal* b) {
        return a->openedOrder() < b->openedOrder();
    });

    std::vector<UiLayer> layers;
    for (Canvas* canvas : canvases) layers.push_back({&canvas->object(), false});
    // Appended last whatever their canvas's sortOrder, so the panel with the highest openedOrder
    // is searched first.
    for (Modal* panel : panels) layers.push_back({&panel->object(), true});
    return layers;
}

}  // namespace engine
