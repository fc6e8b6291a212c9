/*
 * Walks the UI tree of a world, turns what it finds into a list of quads, and draws that list with
 * GL. collect() empties the list and walks each layer parent first, so children land on top;
 * images, labels and carets all end in addQuad(), which stores a quad and a record of it. submit()
 * draws the quads in that order, each cut by a scissor to the pixels it can change, and empties
 * the list. The records stay until the next begin(). init() must succeed before anything is drawn.
 */
#include "UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "Shaders.h"
#include "TextureReach.h"
#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "engine/UiLayers.h"
#include "engine/UiRect.h"
#include "engine/World.h"

namespace sdlfront {

namespace {

using engine::Color;
using engine::Rect;

const Color kFieldTextColor{0.12f, 0.12f, 0.18f, 1};

// The features each UI program is built with: colour only; sprites and text; rounded colour;
// all (fills, and rounded sprites).
const char* const kProgramFeatures[] = {
    "",
    "#define UI_TEXTURE\n",
    "#define UI_ROUND\n",
    "#define UI_FILL\n#define UI_TEXTURE\n#define UI_ROUND\n",
};
enum ProgramIndex : size_t { kPlain, kTextured, kRounded, kAll };

// Picks the program with the fewest features that can draw the quad. A sprite with radius 0 gets
// kTextured, but with radius 6 it gets kAll, as no smaller program has both texture and rounding.
size_t programFor(bool textured, float radius, int fill) {
    if (fill != 0 || (textured && radius > 0)) return kAll;
    if (textured) return kTextured;
    return radius > 0 ? kRounded : kPlain;
}

}  // namespace

// A button's own look, passed on to everything drawn on and under it.
Color UiLook::apply(Color c) const {
    // Grey wins over pressed. Each channel moves 85% of the way to the luma and is then squeezed
    // into 0.1 to 0.9, so black becomes 0.1 and white 0.9: the contrast drops at both ends.
    if (greyed) {
        float luma = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
        auto grey = [&](float v) { return (v + (luma - v) * 0.85f) * 0.8f + 0.1f; };
        return {grey(c.r), grey(c.g), grey(c.b), c.a * 0.75f};
    }
    if (pressed) return {c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a};
    return c;
}

namespace {

bool shows(const engine::Component* c) {
    return c && c->enabled();
}

}  // namespace

// Needs a current GL context. On failure it returns before any buffer, texture or sampler is made,
// with the failing program's message in `error`.
bool UiRenderer::init(std::string& error, const engine::MadeDataCache* kept) {
    static_assert(std::size(kProgramFeatures) == kPrograms);
    for (size_t i = 0; i < kPrograms; ++i) {
        if (!programs_[i].build(shaders::kUiVertex,
                                std::string(kProgramFeatures[i]) + shaders::kUiFragment, kept)) {
            error = programs_[i].error();
            return false;
        }
        GlProgram& p = programs_[i];
        uniforms_[i] = {p.uniform("uScreen"),   p.uniform("uTexture"),    p.uniform("uRect"),
                        p.uniform("uColor"),    p.uniform("uUv"),         p.uniform("uTextured"),
                        p.uniform("uRadius"),   p.uniform("uFillMethod"), p.uniform("uFillAmount")};
    }
    // Two triangles over the unit square, the only vertices there are: every quad reuses them and
    // differs in its uniforms alone.
    const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = uploadRgba(white, 1, 1, 4);
    // A bound sampler object overrides the filter set on the texture itself, so one texture can be
    // read filtered in one draw and unfiltered in the next without touching its parameters.
    glGenSamplers(1, &nearest_);
    glSamplerParameteri(nearest_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(nearest_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(nearest_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(nearest_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // llvmpipe is Mesa's software renderer. glGetString can return null, so the pointer is tested
    // before the search.
    unfilteredAligned_ = renderer && std::strstr(renderer, "llvmpipe");
    return true;
}

// Sizes are kept at 1 or more, so the viewport and the uScreen uniform are never zero. The records
// are cleared here and not in submit(), so they can still be read after drawing.
void UiRenderer::begin(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    quads_.clear();
    records_.clear();
}

void UiRenderer::submit() {
    // The caller's scissor box (the pixels this frame redraws) bounds every quad.
    PixelBox clip = PixelBox::whole(width_, height_);
    const bool clipped = glIsEnabled(GL_SCISSOR_TEST);
    if (clipped) {
        GLint box[4];
        glGetIntegerv(GL_SCISSOR_BOX, box);
        // GL gives a corner and a size, PixelBox takes two corners: 10, 20, 30, 40 becomes 10, 20
        // to 40, 60.
        clip = clip.overlap({box[0], box[1], box[0] + box[2], box[1] + box[3]});
    }
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own source factor of one, so that covering an opaque pixel leaves it opaque:
    // 0.5 over 1 gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    // kPrograms is one past the last index, so the first quad drawn always selects its program and
    // sets the per-program uniforms.
    size_t used = kPrograms;
    GLuint sampler = 0;
    for (const Quad& q : quads_) {
        const size_t program = whole_ || oneProgram_ ? kAll : q.program;
        const PixelBox box = (whole_ ? q.box : q.reach).overlap(clip);
        if (box.empty()) continue;
        const Uniforms& u = uniforms_[program];
        if (program != used) {
            used = program;
            programs_[program].use();
            // Uniform values belong to a program, so the screen size has to be set again after
            // each switch.
            glUniform2f(u.screen, float(width_), float(height_));
            glUniform1i(u.texture, 0);
        }
        // A uniform the program was built without is not there (-1): setting it does nothing.
        glUniform4fv(u.rect, 1, q.rect);
        glUniform4fv(u.color, 1, q.color);
        glUniform4fv(u.uv, 1, q.uv);
        glUniform1i(u.textured, q.textured);
        glUniform1f(u.radius, q.radius);
        glUniform1i(u.fillMethod, q.fill);
        glUniform1f(u.fillAmount, q.fillAmount);
        glBindTexture(GL_TEXTURE_2D, q.texture);
        // The first frame's one program keeps to one sampler: each pairing of program and
        // sampler is code the software renderer makes ready.
        const bool unfiltered = unfilteredAligned_ && q.aligned && !oneProgram_;
        // Sampler 0 means the texture's own linear filter. The last one bound is remembered, so a
        // run of similar quads binds nothing.
        if (const GLuint wanted = unfiltered ? nearest_ : 0; wanted != sampler)
            glBindSampler(0, sampler = wanted);
        glScissor(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++drawCalls_;
        unfilteredDraws_ += sampler != 0;
    }
    glBindVertexArray(0);
    // A sampler stays bound to its texture unit and would override the filters of whatever is
    // drawn there next.
    glBindSampler(0, 0);
    if (clipped)
        glScissor(clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0);
    else
        glDisable(GL_SCISSOR_TEST);
    quads_.clear();
}

// Call it after collect() and before submit(), which empties the list this reads. Textured and
// partly filled quads are passed over, since some of their pixels may let the background through.
void UiRenderer::coveredBoxes(std::vector<PixelBox>& out) const {
    out.clear();
    for (const Quad& q : quads_) {
        if (q.textured != 0 || q.fill != 0 || q.color[3] < 1) continue;
        // The pixels whose centres lie inside the rectangle, well clear of its edges' rounding.
        PixelBox inner{int(std::ceil(q.rect[0])), int(std::ceil(q.rect[1])),
                       int(std::floor(q.rect[0] + q.rect[2])),
                       int(std::floor(q.rect[1] + q.rect[3]))};
        if (q.radius <= 0) {
            if (!inner.empty()) out.push_back(inner);
            continue;
        }
        // Rounded: the soft edge (alpha below 1 up to a pixel inside) is left out, and the
        // corners' squares; what remains is a cross of two boxes.
        inner = inner.grown(-1);
        // For a 100 x 40 quad at the origin with radius 8, the shrunk box is 1, 1 to 99, 39. The
        // cross is then 1, 9 to 99, 31 and 9, 1 to 91, 39.
        const int corner = int(std::ceil(q.radius));
        const PixelBox across{inner.x0, inner.y0 + corner, inner.x1, inner.y1 - corner};
        const PixelBox upright{inner.x0 + corner, inner.y0, inner.x1 - corner, inner.y1};
        for (const PixelBox& part : {across, upright})
            if (!part.empty()) out.push_back(part);
    }
}

void UiRenderer::quad(Rect r, Color c, float radius, GLuint texture, bool flipX,
                      engine::FillMethod fill, float fillAmount) {
    addQuad(r, c, radius, texture, flipX, fill, fillAmount, 0);
}

void UiRenderer::addQuad(Rect r, Color c, float radius, GLuint texture, bool flipX,
                         engine::FillMethod fill, float fillAmount, std::uint64_t content,
                         const ImageTexture* image) {
    // A negative width means a mirrored quad: x 50 with width -20 becomes x 30 with width 20 and
    // flipX toggled. The position must move before the sign changes.
    if (r.width < 0) r.x += r.width, r.width = -r.width, flipX = !flipX;
    if (r.height < 0) r.y += r.height, r.height = -r.height;
    // Quads that cannot show are dropped before the record is made, so they appear in neither
    // list.
    if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
    const PixelBox box = PixelBox::around(r.x, r.y, r.x + r.width, r.y + r.height);
    Quad q{{r.x, r.y, r.width, r.height},
           {c.r, c.g, c.b, c.a},
           {flipX ? 1.0f : 0.0f, 0, flipX ? 0.0f : 1.0f, 1},
           texture ? 1 : 0,
           int(fill),
           std::min(radius, std::min(r.width, r.height) * 0.5f),
           std::clamp(fillAmount, 0.0f, 1.0f),
           texture ? texture : white_,
           0,
           box,
           box,
           image && r.width == float(image->width) && r.height == float(image->height) &&
               r.x == std::floor(r.x) && r.y == std::floor(r.y)};
    // Chosen from the clamped radius stored in the quad, not from the one passed in.
    q.program = programFor(q.textured != 0, q.radius, q.fill);
    // The exact box fits a read of one texel per pixel; the filtered read gets the box with a
    // margin. With no image known, the reach stays the whole box.
    if (image && q.aligned && unfilteredAligned_)
        q.reach = alignedTextureReach(int(r.x), int(r.y), flipX, image->width, image->height,
                                      image->visible);
    else if (image)
        q.reach = textureReach(r.x, r.y, r.width, r.height, flipX, image->width, image->height,
                               image->visible);
    quads_.push_back(q);
    // Everything that decides how the quad looks goes into the key. A new uniform or field that
    // affects drawing must be added here too, or a change in it would leave the key as it was.
    DrawKey key;
    key.add(q.rect, 4);
    key.add(q.color, 4);
    key.add(q.uv, 4);
    key.add(std::uint64_t(q.textured));
    key.add(std::uint64_t(q.fill));
    key.add(q.radius);
    key.add(q.fillAmount);
    key.add(std::uint64_t(q.texture));
    key.add(content);
    records_.push_back({key.value(), box});
}

int UiRenderer::label(TextCache& text, const std::string& string, const TextStyle& style, Rect r,
                      Color color) {
    const TextTexture* t = text.get(string, style);
    if (!t) return 0;
    float x = r.x;
    if (style.align == engine::TextAlign::Center) x = r.x + (r.width - float(t->width)) * 0.5f;
    if (style.align == engine::TextAlign::Right) x = r.x + r.width - float(t->width);
    float y = r.y + (r.height - float(t->height)) * 0.5f;
    // A text texture's name may be given to other text later: the key holds the words.
    DrawKey content;
    content.add(string);
    content.add(std::uint64_t(style.pixelSize));
    // Packed without overlap: bold is bit 0, outline bit 1, and the alignment starts at bit 2.
    content.add(std::uint64_t(style.bold) | std::uint64_t(style.outline) << 1 |
                std::uint64_t(style.align) << 2);
    content.add(std::uint64_t(style.wrapWidth));
    // Whole-pixel corners and the texture's own size make the quad count as aligned, so text stays
    // sharp and can be read unfiltered. The lowest bit makes the key odd, apart from the sprites'
    // even ones.
    addQuad({std::round(x), std::round(y), float(t->width), float(t->height)}, color, 0, t->texture,
            false, engine::FillMethod::None, 1, content.value() | 1, t);
    return t->width;
}

void UiRenderer::drawImage(const engine::Image& image, Rect rect, float scale, UiLook look) {
    const SpriteTexture* sprite = image.sprite ? sprites_.get(image.sprite) : nullptr;
    // The corner radius applies to plain colour images only; a sprite brings its own shape.
    float radius = sprite ? 0 : image.cornerRadius * scale;
    // Even numbers: the sprite's upload (text keys are odd).
    addQuad(rect, look.apply(image.displayedColor()), radius, sprite ? sprite->texture : 0, false,
            image.fillMethod, image.fillMethod == engine::FillMethod::None ? 1 : image.fillAmount,
            sprite ? sprite->upload << 1 : 0, sprite);
}

void UiRenderer::drawText(const engine::Text& label_, TextCache& text, Rect rect, float scale,
                          UiLook look) {
    // The wrap width is rounded down so that lines do not outgrow the rectangle: 200.7 gives 200.
    // The absolute value serves rectangles with a negative width.
    TextStyle style{int(std::lround(label_.fontSize * scale)), label_.bold, label_.outline,
                    std::max(0, int(std::floor(std::fabs(rect.width)))), label_.align};
    label(text, label_.text, style, rect, look.apply(label_.displayedColor()));
}

void UiRenderer::drawInputField(const engine::InputField& field, const engine::Text* labelStyle,
                                TextCache& text, Rect rect, float scale, UiLook look,
                                float realTime) {
    const engine::Text* ls = labelStyle;
    // With no label to copy the style from, the text is half as high as the field.
    int pixels = ls ? int(std::lround(ls->fontSize * scale)) : int(rect.height * 0.5f);
    TextStyle style{std::max(1, pixels), ls && ls->bold, false, 0,
                    ls ? ls->align : engine::TextAlign::Left};
    Color color = look.apply(ls ? ls->displayedColor() : kFieldTextColor);
    float pad = style.align == engine::TextAlign::Left ? rect.height * 0.25f : 0;
    Rect inner{rect.x + pad, rect.y, rect.width - 2 * pad, rect.height};
    bool empty = field.text.empty();
    // The placeholder is drawn at 45% of the text's alpha, and not at all while an empty field is
    // selected, so the caret stands alone.
    Color shown = empty ? Color{color.r, color.g, color.b, color.a * 0.45f} : color;
    if (!(empty && field.selected()))
        label(text, empty ? field.placeholder : field.text, style, inner, shown);
    // The caret blinks once a second, shown for the first 0.55 of it.
    if (!field.selected() || std::fmod(realTime, 1.0f) > 0.55f) return;
    float width = float(empty ? 0 : text.measure(field.text, style.pixelSize, style.bold));
    float x = inner.x + width;
    // Centred text starts at (inner.width - width) / 2, and adding its width gives its end: an
    // inner width of 200 and a text width of 60 put the caret at 130.
    if (style.align == engine::TextAlign::Center) x = inner.x + (inner.width + width) * 0.5f;
    if (style.align == engine::TextAlign::Right) x = inner.x + inner.width;
    float height = float(text.lineHeight(style.pixelSize, style.bold)) * 0.85f;
    float caretWidth = std::max(2.0f, float(style.pixelSize) * 0.07f);
    quad({std::round(x + 1), rect.y + (rect.height - height) * 0.5f, caretWidth, height}, color);
}

// `look` is passed by value, so a button's state reaches everything below it but not its siblings.
// The flags are only ever switched on, so a child button cannot undo its parent's grey. An object
// without an enabled UiRect draws nothing itself, yet its children are still visited.
void UiRenderer::drawObject(engine::Object& object, TextCache& text, UiLook look, float realTime) {
    if (!object.activeSelf() || object.destroyed()) return;
    if (auto* button = object.get<engine::Button>(); shows(button)) {
        look.greyed = look.greyed || !button->interactable;
        look.pressed = look.pressed || button->pressed();
    }
    auto* rect = object.get<engine::UiRect>();
    if (rect && rect->enabled()) {
        Rect px = rect->pixelRect(width_, height_);
        float scale = rect->pixelScale(width_, height_);
        auto* label_ = object.get<engine::Text>();
        if (auto* image = object.get<engine::Image>(); shows(image))
            drawImage(*image, px, scale, look);
        if (auto* field = object.get<engine::InputField>(); shows(field))
            drawInputField(*field, shows(label_) ? label_ : nullptr, text, px, scale, look,
                           realTime);
        else if (shows(label_))
            drawText(*label_, text, px, scale, look);
    }
    // Copy: drawing never changes the tree, but the list must not be read while it could.
    std::vector<engine::Object*> children = object.transform().children();
    // Children that are layers of their own are left to the loop in collect().
    for (engine::Object* child : children)
        if (!engine::isOwnLayer(*child)) drawObject(*child, text, look, realTime);
}

void UiRenderer::draw(engine::World& world, TextCache& text, int width, int height,
                      float realTime) {
    collect(world, text, width, height, realTime);
    submit();
}

void UiRenderer::collect(engine::World& world, TextCache& text, int width, int height,
                         float realTime) {
    // Reset here and not in begin(), so quads drawn later through begin() and end() add to the
    // same counts.
    drawCalls_ = unfilteredDraws_ = 0;
    begin(width, height);
    for (const engine::UiLayer& layer : engine::uiLayers(world))
        drawObject(*layer.root, text, UiLook{}, realTime);
    // Textures of freed sprites wait for this sweep, about ten seconds at 60 frames a second.
    if (++frames_ % 600 == 0) sprites_.sweep();
}

}  // namespace sdlfront
