#pragma once
// Procedural meshes of the items on the blocks and of the robot ally, made once and shared.
// Like the other meshes they carry their own vertex colours (show them with a white material).
// Badges (double points, rapid fire, snowflake, shield) stand upright in x-y, leaning back a
// little so that the steep game camera sees their face; they are about 0.5 across.

#include "engine/Mesh.h"

namespace vantor::assets {

engine::MeshRef coinStackMesh();     // a few gold coins stacked, bottom at y 0
engine::MeshRef doublePointsMesh();  // an "x2" on a round badge
engine::MeshRef rapidFireMesh();     // three bullets with streaks on a round badge
engine::MeshRef snowflakeMesh();     // a six-armed ice crystal
engine::MeshRef shieldMesh();        // a blue shield with a gold star
engine::MeshRef nukeMesh();          // a bomb standing nose up (+y), about 0.6 tall, centred
engine::MeshRef weaponBoxMesh();     // a steel crate with orange bands, side 0.5, centred
engine::MeshRef robotMesh();         // the robot ally, about 0.7 tall, feet at y 0, facing +z

}  // namespace vantor::assets
