#pragma once

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Mesh.h"

namespace engine {

// Draws a mesh with a material at its object's transform.
class MeshRenderer : public Component {
public:
    MeshRef mesh;
    bool visible = true;

    // The shared material, as set by the scene; changing it changes every renderer sharing it.
    const MaterialRef& sharedMaterial() const { return material_; }
    void setSharedMaterial(MaterialRef material) {
        material_ = std::move(material);
        ownCopy_ = false;
    }
    // This renderer's own material: copied from the shared one on first use, so changes made
    // through it touch only this object.
    Material& material() {
        if (!ownCopy_) {
            material_ = std::make_shared<Material>(material_ ? *material_ : Material{});
            ownCopy_ = true;
        }
        return *material_;
    }
    bool hasOwnMaterial() const { return ownCopy_; }

private:
    MaterialRef material_;
    bool ownCopy_ = false;
};

}  // namespace engine
