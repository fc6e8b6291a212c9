#pragma once
// Where a frame is drawn: a multisampled framebuffer resolved into a plain one, which is then
// shown in the window and read back for screenshots. Drawing off the window's own buffer
// keeps the read-back exact on every video driver (hidden windows, EGL pbuffers).

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace sdlfront {

class FrameTarget {
  public:
    FrameTarget() = default;
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;
    ~FrameTarget();

    // (Re)creates the buffers when the size changes; samples 0 draws without multisampling.
    bool prepare(int width, int height, int samples);
    // Binds the buffer to draw the frame into.
    void begin();
    // Resolves the samples and copies the frame to the window's back buffer.
    void finish(int windowWidth, int windowHeight);
    // The finished frame, rows from the top, RGBA.
    std::vector<std::uint8_t> read() const;
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    void release();
    GLuint drawFbo_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
    GLuint resolveFbo_ = 0, resolveColor_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
};

}  // namespace sdlfront
