#pragma once
// Where a frame is drawn. The 3-D view goes into its own framebuffer: multisampled, or plain
// and then smoothed by a post pass (FXAA), which the software renderer does in a fraction of
// the time. It is resolved into a plain framebuffer that takes the UI (which smooths its own
// edges) and is then shown in the window and read back for screenshots. Drawing off the
// window's own buffer keeps the read-back exact on every video driver (hidden windows, EGL
// pbuffers), and keeps the last frame whole, so that a frame can draw only what changed.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Antialiasing.h"
#include "EdgeTiles.h"
#include "FrameChanges.h"
#include "GlApi.h"
#include "GlProgram.h"
#include "QueuedBatches.h"
#include "SmoothingTiles.h"

namespace sdlfront {

class FrameTarget {
public:
    FrameTarget() = default;
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;
    ~FrameTarget();

    // `kept`: where the linked programs are kept between starts (none: compiled each time).
    bool init(std::string& error, const engine::MadeDataCache* kept = nullptr);
    // (Re)creates the buffers when the size or the smoothing changes; false when they, or the
    // pass the smoothing draws with, cannot be made.
    bool prepare(int width, int height, Antialiasing antialiasing);
    // Binds the buffer to draw the 3-D view into and clears it, or with `backdrop` copies the
    // backdrop into it (colour and depth). Only the pixels in `box` are drawn until endFrame(): the
    // rest keep the last frame's view. `backdropInPlace`: the caller draws the backdrop's
    // picture itself (either way the view is then the backdrop with draws over it).
    void begin(const PixelBox& box, bool backdrop = false, bool backdropInPlace = false);
    // The view's unchanging background (with whatever else does not change, and its depth),
    // drawn once into a buffer of its own and then copied under each frame (a copy of memory,
    // where drawing it would shade every pixel): whether the target can hold one, whether it
    // holds the one made for `key`, and the making of one, or of its pixels in `box` (bound for
    // drawing in `box` until begin(); the drawing sets their colour and depth). Its buffers are
    // made when first asked for (readyBackdrop(): false when they cannot be), so that a first
    // frame drawn without it waits for neither their memory nor the copy's shaders.
    bool takesBackdrop() const { return takesBackdrop_; }
    bool readyBackdrop();
    bool holdsBackdrop(std::uint64_t key) const { return backdropKey_ == key && backdropMade_; }
    void beginBackdrop(std::uint64_t key, const PixelBox& box);
    // The view's pixels in `parts` (colour and depth) made the backdrop's for `key`: where the
    // view holds just what the backdrop would (a copy of memory, where drawing it shades them).
    void backdropFromView(std::uint64_t key, const std::vector<PixelBox>& parts);
    // Resolves (or smooths) the view in `box` and binds the plain buffer for the UI, which is
    // drawn in `box` only. `drawn` bounds what the view drew over its background: elsewhere
    // the background is copied as is, as the smoothing would leave it (see calmBackground()).
    // `over` holds the boxes of the draws over the backdrop (away from them the smoothed
    // backdrop is copied), `covered` boxes the UI then paints with opaque colour (left as they
    // come).
    void resolve(const PixelBox& box, const PixelBox& drawn, std::span<const PixelBox> over = {},
                 std::span<const PixelBox> covered = {});
    void endFrame();
    // How far a change in the view can spread in resolve() (the smoothing reads neighbours).
    int reach() const { return mode_ == Antialiasing::Fxaa ? kFxaaReach : 0; }
    // The buffers hold a whole frame (false after they were made anew).
    bool holdsFrame() const { return holdsFrame_; }
    // Copies the frame to the window's back buffer, with a shader of ours: the software
    // renderer's blit into the window runs a shader of its own, which it builds anew at every
    // start (tens of milliseconds of the first frame), while it keeps ours on disk. The frame is
    // drawn as a rectangle sampled unfiltered at texel centres, pixel for pixel.
    void finish(int windowWidth, int windowHeight);
    // Whether the window is shown from a copy of the frame laid out as the window is (B, G, R,
    // A), which Mesa's llvmpipe then copies row by row; else from the frame itself, which it
    // shades pixel by pixel (its fast path takes only that layout, while the view's buffers
    // keep R, G, B, A: it blends the two layouts with other roundings). The copy takes the
    // pixels resolved since the last present, reordered on the way by the read-back. The
    // default on llvmpipe; desktop OpenGL only (OpenGL ES reads no B, G, R, A).
    void setShowsThroughCopy(bool on);
    // The finished frame, rows from the top, RGBA.
    std::vector<std::uint8_t> read() const;
    // `count` of its rows from row `first` down, into `out` (width() * 4 bytes a row).
    void readRows(int first, int count, std::uint8_t* out) const;
    int width() const { return width_; }
    int height() const { return height_; }
    // Whether FXAA shades only the boxes it can change (found from the view read back), or
    // every pixel: the first is the default on a renderer that draws on the CPU.
    void setSmoothOnlyEdges(bool on) { smoothOnlyEdges_ = on; }

private:
    // FXAA reads up to 4 texels away along the edge (plus the filter's texel) and one across.
    static constexpr int kFxaaReach = 6;
    // Rows read back at a time (for EdgeTiles, and for the window's copy): a whole number of
    // EdgeTiles' tiles.
    static constexpr int kReadBandRows = 16 * EdgeTiles::kSize;
    void release();
    void releaseBackdrop();
    void noteBackdropChange(std::uint64_t key, const PixelBox& box);
    // The view's background (a gentle gradient, or the clear colour) changes so little from
    // pixel to pixel at this size that the smoothing leaves it as it is.
    bool calmBackground() const;
    void scissor(const PixelBox& box);
    // Over the scissor box, or each of `parts` in turn.
    void drawTexture(GlProgram& program, GLuint texture, const std::vector<PixelBox>& parts = {});
    // FXAA in `box` where EdgeTiles finds it can change a pixel; a copy elsewhere, of the view
    // or, away from what is drawn over the backdrop, of the smoothed backdrop.
    void smoothEdges(const PixelBox& box, std::span<const PixelBox> over,
                     std::span<const PixelBox> covered);
    // Adds to edges_ the boxes in `box` that FXAA can change, from the view read back, but
    // for `hidden` pixels.
    void findEdges(const PixelBox& box, std::span<const PixelBox> hidden);
    // Copies what the frame smoothed into the kept smoothed backdrop, where it is that.
    void keepSmoothed(const PixelBox& box);
    void copyBoxes(GLuint from, GLuint to, std::span<const PixelBox> boxes);
    // Brings the window's copy of the frame up to date; returns its texture.
    GLuint refreshShown();
    // The smoothing pass and the plain copy (no smoothing, or a window of another size) are
    // built when a frame first needs them, each once: a linked program holds about a megabyte
    // of the software renderer's memory, and a run mostly uses one of the two. Null when it
    // cannot be built.
    GlProgram* fullScreenPass(GlProgram& program, const char* fragment);
    GlProgram* smoothing();
    GlProgram* plainCopy();
    GlProgram fxaa_, copy_, present_;
    QueuedBatches batches_;
    const engine::MadeDataCache* kept_ = nullptr;
    GLuint triangleVao_ = 0, triangleVbo_ = 0, rectangleVao_ = 0, rectangleVbo_ = 0;
    GLuint nearest_ = 0;
    bool showsThroughCopy_ = false;
    GLuint shownTexture_ = 0;
    // What resolve() changed since the copy was brought up to date.
    PixelBox unshown_;
    EdgeTiles edgeTiles_;
    // A band of rows read back: the view's for EdgeTiles, then the frame's for the window's
    // copy (one buffer for both, as they are read one after the other).
    std::vector<std::uint8_t> bandPixels_;
    std::vector<PixelBox> edges_;
    // The backdrop smoothed (made from frames, tile by tile), and which of its tiles are.
    GLuint smoothedFbo_ = 0, smoothedTexture_ = 0;
    SmoothingTiles smoothingTiles_;
    bool backdropChanged_ = false;  // in this frame
    // Each pixel of the view was last drawn over a copy of the backdrop.
    bool viewOverBackdrop_ = false;
    GLenum readOrder_ = GL_RGBA;
    bool smoothOnlyEdges_ = false;
    GLuint drawFbo_ = 0, colorBuffer_ = 0, colorTexture_ = 0, depthBuffer_ = 0;
    GLuint resolveFbo_ = 0, resolveTexture_ = 0;
    GLuint backdropFbo_ = 0, backdropTexture_ = 0, backdropDepth_ = 0;
    bool takesBackdrop_ = false;
    GLenum order_ = GL_RGBA;  // how the frame's textures are laid out
    std::uint64_t backdropKey_ = 0;
    bool backdropMade_ = false;
    int width_ = 0, height_ = 0;
    Antialiasing mode_ = Antialiasing::None;
    bool holdsFrame_ = false;
};

}  // namespace sdlfront
