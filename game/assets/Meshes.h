#pragma once
// Procedural meshes of the game's objects, made once and shared. Each carries its own vertex
// colours, which the renderer multiplies with the material colour: a white material shows a mesh
// as drawn, a tinted one (a block's level colour, a golden enemy) tints it.

#include "engine/Mesh.h"

namespace vantor::assets {

engine::MeshRef blockMesh();  // a playfield cube with bevelled edges, side 1, centred
// The player's character, about 0.85 tall, feet at y 0, facing +z.
engine::MeshRef characterMesh();
// Enemy kinds 1..5, each with its own silhouette: a blob, a spiky ball, a two-tone double
// hopper, a cube roller and a crowned king blob. Centred, about 0.6 across, upright along +y and
// facing +z; unknown kinds look like kind 1.
engine::MeshRef enemyMesh(int kind);
engine::MeshRef bulletMesh();  // a slug with a tail, about 0.85 long along +z, centred
engine::MeshRef portalMesh();  // the teleporter ring, 1 across, lying flat (axis along y)
engine::MeshRef pickupMesh();  // generic item token: an upright coin facing +z, 0.5 across
// The island the blocks stand on, in playfield coordinates: a stepped stone cap under the rows
// (its top at the blocks' bottom, y -0.5), a slate body with a glowing band, and a point below.
engine::MeshRef pedestalMesh();
// The sky's scenery far below and behind the playfield, in world coordinates: stone pillars
// topped by floating crystals, all beyond z 6 and below y -35.
engine::MeshRef backdropMesh();

}  // namespace vantor::assets
