#pragma once
// The one place that picks the GL headers: libepoxy's loader for desktop OpenGL 3.3 core (or
// OpenGL ES 3.0 there), the browser's WebGL 2 through emscripten's GLES 3 headers.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// (after gl3.h, whose types it uses)
#include <GLES2/gl2ext.h>
// WebGL never reports it as the read format; the name only has to exist.
#ifndef GL_BGRA
#define GL_BGRA GL_BGRA_EXT
#endif
#else
#include <epoxy/gl.h>
#endif

namespace sdlfront {

// Desktop GL (GLSL "330 core") rather than OpenGL ES 3.0 / WebGL 2 (GLSL "300 es").
inline bool desktopGl() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return epoxy_is_desktop_gl();
#endif
}

}  // namespace sdlfront
