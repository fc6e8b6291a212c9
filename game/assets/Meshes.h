#pragma once
// Procedural meshes of the game's objects, made once and shared.

#include "engine/Mesh.h"

namespace vantor::assets {

engine::MeshRef blockMesh();          // a playfield cube with bevelled edges, side 1
engine::MeshRef characterMesh();      // the player's character, about 0.8 tall, facing +z
engine::MeshRef enemyMesh(int kind);  // enemy kinds 1..5, each with its own silhouette
engine::MeshRef bulletMesh();
engine::MeshRef portalMesh();         // the teleporter ring
engine::MeshRef pickupMesh();         // generic item token
engine::MeshRef groundMesh();         // the calm floor far below the playfield

}  // namespace vantor::assets
