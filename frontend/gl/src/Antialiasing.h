#pragma once

namespace sdlfront {

// How the 3-D view's edges are smoothed. The software renderer draws FXAA in a fraction of the
// time that 4x multisampling takes.
enum class Antialiasing { None, Fxaa, Multisample };

}  // namespace sdlfront
