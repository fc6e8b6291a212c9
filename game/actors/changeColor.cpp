/*
 * Gives a touched block its second material for good, as nothing here restores the first.
 */
#include "game/actors/changeColor.h"

#include "engine/MeshRenderer.h"

namespace vantor {

void changeColor::onTriggerBegin(engine::Object& other) {
    if (other.tag() != "Player") return;
    if (auto* renderer = object().get<engine::MeshRenderer>())
        renderer->setSharedMaterial(blockColor2);
}

}  // namespace vantor
