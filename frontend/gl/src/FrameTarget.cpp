#include "FrameTarget.h"

#include <algorithm>
#include <cstring>

#include "Shaders.h"

namespace sdlfront {

namespace {

// `order` (GL_RGBA or GL_BGRA) hints at how the driver should lay the texels out; Mesa takes
// the hint for the unsized `format` GL_RGBA only, and lays a GL_RGBA8 out R, G, B, A.
GLuint makeTexture(int width, int height, GLenum order = GL_RGBA, GLint format = GL_RGBA8) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, order, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// The format the driver reads the window in best (GL_RGBA or GL_BGRA).
GLenum windowOrder() {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint order = GL_RGBA;
    glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &order);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    return order == GL_BGRA ? GL_BGRA : GL_RGBA;
}

// A vertex array of `count` corners (x, y pairs).
void makeShape(const float* corners, int count, GLuint& vao, GLuint& vbo) {
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(float) * 2 * size_t(count)), corners,
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
}

}  // namespace

FrameTarget::~FrameTarget() {
    release();
    glDeleteBuffers(1, &triangleVbo_);
    glDeleteVertexArrays(1, &triangleVao_);
    glDeleteBuffers(1, &rectangleVbo_);
    glDeleteVertexArrays(1, &rectangleVao_);
    glDeleteSamplers(1, &nearest_);
}

bool FrameTarget::init(std::string& error, const engine::MadeDataCache* kept) {
    kept_ = kept;
    if (!present_.build(shaders::kFullScreenVertex, shaders::kPresentFragment, kept)) {
        error = present_.error();
        return false;
    }
    // One triangle that covers the screen, and the screen as a rectangle of two.
    const float triangle[] = {-1, -1, 3, -1, -1, 3};
    makeShape(triangle, 3, triangleVao_, triangleVbo_);
    const float rectangle[] = {-1, -1, 1, -1, -1, 1, -1, 1, 1, -1, 1, 1};
    makeShape(rectangle, 6, rectangleVao_, rectangleVbo_);
    glGenSamplers(1, &nearest_);
    glSamplerParameteri(nearest_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(nearest_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Mesa's renderers that draw on the CPU.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    smoothOnlyEdges_ =
        renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));
    setShowsThroughCopy(renderer && std::strstr(renderer, "llvmpipe"));
    return true;
}

void FrameTarget::release() {
    glDeleteFramebuffers(1, &drawFbo_);
    glDeleteFramebuffers(1, &resolveFbo_);
    glDeleteRenderbuffers(1, &colorBuffer_);
    glDeleteTextures(1, &colorTexture_);
    glDeleteRenderbuffers(1, &depthBuffer_);
    glDeleteTextures(1, &resolveTexture_);
    releaseBackdrop();
    takesBackdrop_ = false;
    glDeleteTextures(1, &shownTexture_);
    glDeleteFramebuffers(1, &smoothedFbo_);
    glDeleteTextures(1, &smoothedTexture_);
    smoothedFbo_ = smoothedTexture_ = 0;
    drawFbo_ = resolveFbo_ = colorBuffer_ = colorTexture_ = depthBuffer_ = resolveTexture_ = 0;
    shownTexture_ = 0;
    width_ = height_ = 0;
    holdsFrame_ = false;
    viewOverBackdrop_ = false;
}

GlProgram* FrameTarget::fullScreenPass(GlProgram& program, const char* fragment) {
    if (!program.linked() && program.error().empty()) {
        program.build(shaders::kFullScreenVertex, fragment, kept_);
        GlProgram::releaseCompiler();
    }
    return program.linked() ? &program : nullptr;
}

GlProgram* FrameTarget::smoothing() {
    return fullScreenPass(fxaa_, shaders::kFxaaFragment);
}

GlProgram* FrameTarget::plainCopy() {
    return fullScreenPass(copy_, shaders::kCopyFragment);
}

bool FrameTarget::prepare(int width, int height, Antialiasing mode) {
    if (width == width_ && height == height_ && mode == mode_ && drawFbo_) return true;
    release();
    if (mode == Antialiasing::Fxaa && !smoothing()) return false;
    if (mode == Antialiasing::None && !plainCopy()) return false;
    // The first frame's buffers come after every program the renderer builds at the start.
    GlProgram::releaseCompiler();
    width_ = width;
    height_ = height;
    mode_ = mode;
    const int samples = mode == Antialiasing::Multisample ? 4 : 0;
    // The finished frame laid out as the window's buffer is, when the driver tells.
    const GLenum order = windowOrder();

    glGenFramebuffers(1, &drawFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    if (mode == Antialiasing::Multisample) {
        glGenRenderbuffers(1, &colorBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  colorBuffer_);
    } else {
        // Laid out as the finished frame is, so that copying between them is a copy of memory.
        colorTexture_ = makeTexture(width, height, order);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_,
                               0);
    }
    glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    GLint readOrder = GL_RGBA;
    if (ok) glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &readOrder);
    readOrder_ = readOrder == GL_BGRA && readOrder == GLint(order) ? GL_BGRA : GL_RGBA;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    resolveTexture_ = makeTexture(width, height, order);
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTexture_, 0);
    ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A multisampled view cannot be copied into; it draws its background itself.
    takesBackdrop_ = ok && mode != Antialiasing::Multisample;
    order_ = order;
    if (!ok) release();
    smoothingTiles_.reset(width_, height_, kFxaaReach);
    return ok;
}

bool FrameTarget::readyBackdrop() {
    if (!takesBackdrop_ || backdropFbo_) return backdropFbo_ != 0;
    backdropTexture_ = makeTexture(width_, height_, order_);
    glGenFramebuffers(1, &backdropFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, backdropFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backdropTexture_,
                           0);
    // Of the view's depth format, so that it too is copied as memory.
    glGenRenderbuffers(1, &backdropDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, backdropDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              backdropDepth_);
    takesBackdrop_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!takesBackdrop_) releaseBackdrop();
    return takesBackdrop_;
}

void FrameTarget::releaseBackdrop() {
    glDeleteFramebuffers(1, &backdropFbo_);
    glDeleteTextures(1, &backdropTexture_);
    glDeleteRenderbuffers(1, &backdropDepth_);
    backdropFbo_ = backdropTexture_ = backdropDepth_ = 0;
    backdropMade_ = false;
}

void FrameTarget::scissor(const PixelBox& box) {
    if (box == PixelBox::whole(width_, height_)) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
}

// The smoothed backdrop kept from earlier frames is out of date where the backdrop changes:
// in the box when the same backdrop is updated, everywhere when a new one is made.
void FrameTarget::noteBackdropChange(std::uint64_t key, const PixelBox& box) {
    if (holdsBackdrop(key) && box != PixelBox::whole(width_, height_))
        smoothingTiles_.backdropChanged(box);
    else
        smoothingTiles_.reset(width_, height_, kFxaaReach);
    backdropChanged_ = true;
}

void FrameTarget::beginBackdrop(std::uint64_t key, const PixelBox& box) {
    glBindFramebuffer(GL_FRAMEBUFFER, backdropFbo_);
    glViewport(0, 0, width_, height_);
    scissor(box);
    noteBackdropChange(key, box);
    backdropKey_ = key;
    backdropMade_ = true;
}

void FrameTarget::backdropFromView(std::uint64_t key, const std::vector<PixelBox>& parts) {
    if (parts.empty()) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, backdropFbo_);
    glDisable(GL_SCISSOR_TEST);
    for (const PixelBox& b : parts) {
        glBlitFramebuffer(b.x0, b.y0, b.x1, b.y1, b.x0, b.y0, b.x1, b.y1,
                          GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        noteBackdropChange(key, b);
    }
    backdropKey_ = key;
    backdropMade_ = true;
}

void FrameTarget::begin(const PixelBox& box, bool backdrop, bool backdropInPlace) {
    const bool copied = backdrop && backdropFbo_ && backdropMade_;
    viewOverBackdrop_ = (copied || backdropInPlace) &&
                        (viewOverBackdrop_ || box == PixelBox::whole(width_, height_));
    if (copied) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, backdropFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFbo_);
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(box.x0, box.y0, box.x1, box.y1, box.x0, box.y0, box.x1, box.y1,
                          GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    glViewport(0, 0, width_, height_);
    scissor(box);
    if (copied) return;
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void FrameTarget::drawTexture(GlProgram& program, GLuint texture,
                              const std::vector<PixelBox>& parts) {
    glDisable(GL_BLEND);
    program.use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(program.uniform("uFrame"), 0);
    glBindVertexArray(triangleVao_);
    if (parts.empty()) glDrawArrays(GL_TRIANGLES, 0, 3);
    if (!parts.empty()) glEnable(GL_SCISSOR_TEST);
    // The software renderer's cost of a draw grows with the draws before it in one batch:
    // handed over in small batches, they cost the same each, and its threads start sooner.
    constexpr size_t kBatch = 16;
    for (size_t i = 0; i < parts.size(); ++i) {
        const PixelBox& part = parts[i];
        if (i > 0 && i % kBatch == 0) batches_.end();
        glScissor(part.x0, part.y0, part.x1 - part.x0, part.y1 - part.y0);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindVertexArray(0);
}

bool FrameTarget::calmBackground() const {
    // Across the smoothing's four diagonal neighbours (two pixels apart each way) the gradient
    // between colours within 0..1 (smoothstep, slope 1.5 over the height) moves the luma by at
    // most 3 / height, the light (0.06, slope 2 over distance) by 0.34 over the smaller side,
    // and rounding to 8 bits by 2 / 255: under 0.025 from 200 pixels on, below the smoothing's
    // least contrast of 0.04.
    return std::min(width_, height_) >= 200;
}

void FrameTarget::findEdges(const PixelBox& box, std::span<const PixelBox> hidden) {
    // Read back and searched a band of rows at a time, so that what is held is a band's pixels,
    // not a whole frame's (megabytes). Bands lie on the tiles' grid: the tiles are those of the
    // whole box, and only boxes that would join across a band's edge stay apart.
    for (int y = box.y0; y < box.y1;) {
        const int end = std::min((y / kReadBandRows + 1) * kReadBandRows, box.y1);
        const PixelBox band{box.x0, y, box.x1, end};
        y = end;
        const PixelBox read = EdgeTiles::readBox(band, width_, height_);
        bandPixels_.resize(size_t(read.area()) * 4);
        glReadPixels(read.x0, read.y0, read.x1 - read.x0, read.y1 - read.y0, readOrder_,
                     GL_UNSIGNED_BYTE, bandPixels_.data());
        const std::vector<PixelBox>& found =
            edgeTiles_.find(bandPixels_.data(), band, width_, height_, readOrder_ == GL_RGBA,
                            hidden);
        edges_.insert(edges_.end(), found.begin(), found.end());
    }
}

// Copies of memory: the buffers share one layout.
void FrameTarget::copyBoxes(GLuint from, GLuint to, std::span<const PixelBox> boxes) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glDisable(GL_SCISSOR_TEST);
    for (const PixelBox& b : boxes)
        glBlitFramebuffer(b.x0, b.y0, b.x1, b.y1, b.x0, b.y0, b.x1, b.y1, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
}

void FrameTarget::smoothEdges(const PixelBox& box, std::span<const PixelBox> over,
                              std::span<const PixelBox> covered) {
    const PixelBox everywhere[] = {box};
    const SmoothingTiles::Plan& plan =
        smoothingTiles_.plan(box, viewOverBackdrop_ ? over : everywhere, covered);
    const bool fromKept = smoothedFbo_ && plan.copiesKept;
    // What the UI does not cover is copied, from the smoothed backdrop where the view is
    // smoothed as it is, then the boxes the view changes found and smoothed, each by the pass
    // over the whole frame cut to it: the pixels it shades are shaded as that pass shades them
    // (a smaller shape would interpolate its coordinates with other roundings).
    copyBoxes(fromKept ? smoothedFbo_ : drawFbo_, resolveFbo_, plan.shown);
    if (fromKept) copyBoxes(drawFbo_, resolveFbo_, plan.work);
    edges_.clear();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (const PixelBox& part : plan.work) findEdges(part, plan.hidden);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    if (!edges_.empty()) {
        fxaa_.use();
        glUniform2f(fxaa_.uniform("uTexel"), 1.0f / float(width_), 1.0f / float(height_));
        drawTexture(fxaa_, colorTexture_, edges_);
    }
    // A backdrop changed in this frame is likely to change again in the next (a moving view
    // remakes it in every frame): it is kept smoothed once it holds still.
    // Made only from a backdrop kept in its own buffer, whose changes are told (see
    // beginBackdrop()).
    if (backdropMade_ && !backdropChanged_) keepSmoothed(box);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    scissor(box);
}

void FrameTarget::keepSmoothed(const PixelBox& box) {
    const std::vector<PixelBox>& current = smoothingTiles_.current(box);
    if (current.empty()) return;
    if (!smoothedFbo_) {
        smoothedTexture_ = makeTexture(width_, height_, order_);
        glGenFramebuffers(1, &smoothedFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, smoothedFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               smoothedTexture_, 0);
    }
    copyBoxes(resolveFbo_, smoothedFbo_, current);
}

void FrameTarget::resolve(const PixelBox& box, const PixelBox& drawn,
                          std::span<const PixelBox> over, std::span<const PixelBox> covered) {
    unshown_.add(box);
    scissor(box);
    glDisable(GL_DEPTH_TEST);
    if (mode_ == Antialiasing::Multisample) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        glViewport(0, 0, width_, height_);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glViewport(0, 0, width_, height_);
    if (mode_ == Antialiasing::Fxaa && smoothOnlyEdges_) {
        smoothEdges(box, over, covered);
        return;
    }
    GlProgram& pass = mode_ == Antialiasing::Fxaa ? fxaa_ : copy_;
    pass.use();
    glUniform2f(pass.uniform("uTexel"), 1.0f / float(width_), 1.0f / float(height_));
    if (mode_ != Antialiasing::Fxaa || !calmBackground() ||
        box.overlap(drawn.grown(kFxaaReach)) == box) {
        drawTexture(pass, colorTexture_);
        return;
    }
    // The background is copied (a copy of memory: both buffers have one layout) and only the
    // pixels the drawn view can reach are smoothed, with the screen's outer pixels, whose
    // neighbours outside the screen the smoothing may find far from the background.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
    glBlitFramebuffer(box.x0, box.y0, box.x1, box.y1, box.x0, box.y0, box.x1, box.y1,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    const PixelBox smoothed[] = {drawn.grown(kFxaaReach),
                                 {0, 0, width_, 1},
                                 {0, height_ - 1, width_, height_},
                                 {0, 1, 1, height_ - 1},
                                 {width_ - 1, 1, width_, height_ - 1}};
    for (const PixelBox& part : smoothed) {
        PixelBox inBox = box.overlap(part);
        if (inBox.empty()) continue;
        glEnable(GL_SCISSOR_TEST);
        glScissor(inBox.x0, inBox.y0, inBox.x1 - inBox.x0, inBox.y1 - inBox.y0);
        drawTexture(pass, colorTexture_);
    }
    scissor(box);
}

void FrameTarget::endFrame() {
    glDisable(GL_SCISSOR_TEST);
    backdropChanged_ = false;
    holdsFrame_ = true;
}

void FrameTarget::setShowsThroughCopy(bool on) {
    showsThroughCopy_ = on && desktopGl();
}

GLuint FrameTarget::refreshShown() {
    if (!shownTexture_) {
        shownTexture_ = makeTexture(width_, height_, GL_BGRA, GL_RGBA);
        unshown_ = PixelBox::whole(width_, height_);
    }
    const PixelBox box = unshown_.clipped(width_, height_);
    unshown_ = {};
    if (box.empty()) return shownTexture_;
    // A band of rows at a time, so that what is held is a band's pixels, not a whole frame's.
    const int w = box.x1 - box.x0;
    const int bandRows = std::min(kReadBandRows, box.y1 - box.y0);
    bandPixels_.resize(size_t(w) * size_t(bandRows) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    glBindTexture(GL_TEXTURE_2D, shownTexture_);
    for (int y = box.y0; y < box.y1; y += bandRows) {
        const int h = std::min(bandRows, box.y1 - y);
        glReadPixels(box.x0, y, w, h, GL_BGRA, GL_UNSIGNED_BYTE, bandPixels_.data());
        glTexSubImage2D(GL_TEXTURE_2D, 0, box.x0, y, w, h, GL_BGRA, GL_UNSIGNED_BYTE,
                        bandPixels_.data());
    }
    return shownTexture_;
}

void FrameTarget::finish(int windowWidth, int windowHeight) {
    const bool sameSize = windowWidth == width_ && windowHeight == height_;
    const GLuint shown = sameSize && showsThroughCopy_ ? refreshShown() : resolveTexture_;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    glDisable(GL_DEPTH_TEST);
    if (!sameSize) {
        if (GlProgram* copy = plainCopy()) drawTexture(*copy, resolveTexture_);
        return;
    }
    glDisable(GL_BLEND);
    present_.use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shown);
    glBindSampler(0, nearest_);
    glUniform1i(present_.uniform("uFrame"), 0);
    glBindVertexArray(rectangleVao_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    glBindSampler(0, 0);
}

std::vector<std::uint8_t> FrameTarget::read() const {
    std::vector<std::uint8_t> rgba(size_t(width_) * size_t(height_) * 4);
    readRows(0, height_, rgba.data());
    return rgba;
}

void FrameTarget::readRows(int first, int count, std::uint8_t* out) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, height_ - first - count, width_, count, GL_RGBA, GL_UNSIGNED_BYTE, out);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows start at the bottom; images start at the top. Turned in place.
    const size_t row = size_t(width_) * 4;
    for (int top = 0, bottom = count - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(out + size_t(top) * row, out + size_t(top + 1) * row,
                         out + size_t(bottom) * row);
}

}  // namespace sdlfront
