#pragma once
// Draws the UI of every active canvas over the 3-D view: images (colour, sprite, fill,
// rounded corners), text labels, input fields with their caret, and the pressed and
// non-interactable looks of buttons, layer by layer as engine::uiLayers stacks them (canvases
// by sort order, then the open modal panels).

#include <cstdint>
#include <string>
#include <vector>

#include "FrameChanges.h"
#include "GlProgram.h"
#include "TextCache.h"
#include "TextureCache.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Math.h"

namespace engine {
class World;
class Object;
class Text;
class InputField;
}  // namespace engine

namespace sdlfront {

// How a button shows itself and what it holds: pressed (darker) or not interactable (greyed).
struct UiLook {
    bool pressed = false;
    bool greyed = false;
    engine::Color apply(engine::Color c) const;
};

class UiRenderer {
public:
    // `kept`: where the linked programs are kept between starts (none: compiled each time).
    bool init(std::string& error, const engine::MadeDataCache* kept = nullptr);
    void draw(engine::World& world, TextCache& text, int width, int height, float realTime);
    // draw() in two halves: collect() finds what the UI draws (records() tells), submit()
    // draws it.
    void collect(engine::World& world, TextCache& text, int width, int height, float realTime);
    void submit();
    const std::vector<DrawRecord>& records() const { return records_; }
    // Boxes of pixels that the collected quads paint with opaque colour, whatever lies under
    // them: plain colour at full alpha, less the soft edge of rounded corners.
    void coveredBoxes(std::vector<PixelBox>& out) const;

    // Building blocks, also used by the frame-time overlay. Pixels, origin bottom left.
    // Quads are drawn at end().
    void begin(int width, int height);
    void quad(engine::Rect rect, engine::Color color, float radius = 0, GLuint texture = 0,
              bool flipX = false, engine::FillMethod fill = engine::FillMethod::None,
              float fillAmount = 1);
    // Returns the drawn width.
    int label(TextCache& text, const std::string& string, const TextStyle& style, engine::Rect rect,
              engine::Color color);
    void end() { submit(); }
    size_t drawCalls() const { return drawCalls_; }
    // Of those, the ones that read their texture unfiltered.
    size_t unfilteredDraws() const { return unfilteredDraws_; }
    // Each quad drawn over all its pixels by the program with every feature: what the narrower
    // programs, each quad cut to the pixels it can change, must match byte for byte.
    void drawWhole(bool whole) { whole_ = whole; }
    // Whether a texture shown texel for texel on whole pixels (text, unscaled sprites) is read
    // unfiltered (but by the one program): every sample then falls on a texel's centre, where
    // the software renderer's filtered read gives the texel itself, and costs more; either read
    // changes only the visible texels' own pixels. On by default there only; other renderers
    // keep the filtered read and its margin.
    void readAlignedTexelsUnfiltered(bool on) { unfilteredAligned_ = on; }
    // Each quad drawn by the program with every feature, still cut to the pixels it can change
    // (the same pixels, byte for byte): one program for the driver to make ready, not four.
    void useOneProgram(bool one) { oneProgram_ = one; }

private:
    struct Quad {
        float rect[4], color[4], uv[4];
        int textured, fill;
        float radius, fillAmount;
        GLuint texture;
        size_t program;  // which of programs_ draws it
        PixelBox box;    // the pixels it covers
        PixelBox reach;  // those it can change
        bool aligned;    // texel for texel on whole pixels
    };
    // `content` names what the texture holds (0: the texture's own name does); `image`, when
    // known, bounds the pixels a textured quad can change.
    void addQuad(engine::Rect rect, engine::Color color, float radius, GLuint texture, bool flipX,
                 engine::FillMethod fill, float fillAmount, std::uint64_t content,
                 const ImageTexture* image = nullptr);
    void drawObject(engine::Object& object, TextCache& text, UiLook look, float realTime);
    void drawImage(const engine::Image& image, engine::Rect rect, float scale, UiLook look);
    void drawText(const engine::Text& label, TextCache& text, engine::Rect rect, float scale,
                  UiLook look);
    void drawInputField(const engine::InputField& field, const engine::Text* labelStyle,
                        TextCache& text, engine::Rect rect, float scale, UiLook look,
                        float realTime);

    // The UI program built with each set of features a quad may need, fewest first.
    static constexpr size_t kPrograms = 4;
    GlProgram programs_[kPrograms];
    struct Uniforms {
        GLint screen, texture, rect, color, uv, textured, radius, fillMethod, fillAmount;
    };
    Uniforms uniforms_[kPrograms] = {};
    TextureCache sprites_;
    GLuint vao_ = 0, vbo_ = 0, white_ = 0, nearest_ = 0;
    std::vector<Quad> quads_;
    std::vector<DrawRecord> records_;
    int width_ = 1, height_ = 1;
    size_t drawCalls_ = 0, unfilteredDraws_ = 0;
    long frames_ = 0;
    bool whole_ = false;
    bool unfilteredAligned_ = false;
    bool oneProgram_ = false;
};

}  // namespace sdlfront
