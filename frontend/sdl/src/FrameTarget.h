#pragma once
// Where a frame is drawn. The 3-D view goes into its own framebuffer: multisampled, or plain
// and then smoothed by a post pass (FXAA), which the software renderer does in a fraction of
// the time. It is resolved into a plain framebuffer that takes the UI (which smooths its own
// edges) and is then shown in the window and read back for screenshots. Drawing off the
// window's own buffer keeps the read-back exact on every video driver (hidden windows, EGL
// pbuffers).

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GlProgram.h"
#include "sdlfront/AppSettings.h"

namespace sdlfront {

class FrameTarget {
public:
    FrameTarget() = default;
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;
    ~FrameTarget();

    bool init(std::string& error);
    // (Re)creates the buffers when the size or the smoothing changes.
    bool prepare(int width, int height, Antialiasing antialiasing);
    // Binds the buffer to draw the 3-D view into.
    void begin();
    // Resolves (or smooths) the view and binds the plain buffer for the UI.
    void resolve();
    // Copies the frame to the window's back buffer (drawn by a shader of ours: the driver's
    // own blit costs the software renderer a long set-up on first use).
    void finish(int windowWidth, int windowHeight);
    // The finished frame, rows from the top, RGBA.
    std::vector<std::uint8_t> read() const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void release();
    void drawTexture(GlProgram& program, GLuint texture);
    GlProgram fxaa_, copy_;
    GLuint triangleVao_ = 0, triangleVbo_ = 0;
    GLuint drawFbo_ = 0, colorBuffer_ = 0, colorTexture_ = 0, depthBuffer_ = 0;
    GLuint resolveFbo_ = 0, resolveTexture_ = 0;
    int width_ = 0, height_ = 0;
    Antialiasing mode_ = Antialiasing::None;
};

}  // namespace sdlfront
