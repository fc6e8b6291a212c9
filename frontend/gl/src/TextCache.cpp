/*
 * Turns strings into GL textures with stb_truetype and keeps them between frames. On a miss the
 * text is decoded to code points, broken into lines, rasterised into a one-byte coverage map,
 * smeared for bold, grown for the outline, then blended to RGBA and uploaded. A font must be
 * opened first; until then lookups give null. Each lookup stamps its entry with the current frame,
 * and the end of a frame advances that count and deletes the textures left unused too long.
 */
#include "TextCache.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "FontFile.h"
#include "TextureCache.h"
#include "TextureReach.h"

namespace sdlfront {

// A loaded font with its vertical metrics in unscaled font units. `info` points into the bytes
// held by `file` and does not copy them, so the two have to live and die together.
struct TextCache::Face {
    FontFile file;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;

    bool load(const std::string& path) {
        if (!file.open(path)) return false;
        const int offset = stbtt_GetFontOffsetForIndex(file.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&info, file.data(), offset)) return false;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
        return true;
    }
    // Pixel size as the em square, as font sizes are meant.
    float scale(int pixelSize) const {
        return stbtt_ScaleForMappingEmToPixels(&info, float(pixelSize));
    }
    // Distance between baselines, rounded up to whole pixels. Descent is normally negative in a
    // font, so subtracting it adds the depth below the baseline.
    int lineSkip(int pixelSize) const {
        return int(std::ceil(float(ascent - descent + lineGap) * scale(pixelSize)));
    }
    // How far the pen moves after `codepoint`, in pixels, for a scale `s` taken from scale(). A
    // `next` of 0 means nothing follows, and no kerning is added.
    float advance(int codepoint, int next, float s) const {
        int width = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, codepoint, &width, &bearing);
        float a = float(width) * s;
        if (next) a += float(stbtt_GetCodepointKernAdvance(&info, codepoint, next)) * s;
        return a;
    }
};

namespace {

constexpr long kKeepFrames = 120;
constexpr std::uint8_t kOutlineColour[3] = {20, 24, 40};

int outlineWidth(int pixelSize) {
    return std::max(1, pixelSize / 12);
}

// UTF-8 to code points; a malformed byte stands for U+FFFD.
std::vector<int> codepoints(const std::string& text) {
    std::vector<int> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The leading bits give the sequence length; 0 marks a byte that cannot start one, such as
        // a continuation byte.
        int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + std::size_t(length) > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the payload bits of the first byte. For the bytes C3 A9 the length is 2, the mask
        // is 1F and the first byte gives 3; the next adds 29, making (3 << 6) | 29 = E9, all in
        // hexadecimal.
        int cp = length == 1 ? c : c & (0x7F >> length);
        bool ok = true;
        for (int k = 1; k < length; ++k) {
            const auto d = static_cast<unsigned char>(text[i + std::size_t(k)]);
            ok = ok && (d >> 6) == 2;
            cp = (cp << 6) | (d & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a bad sequence only its first byte is skipped, so a valid character starting
        // inside it is still found.
        i += ok ? std::size_t(length) : 1;
    }
    return out;
}

using Line = std::vector<int>;

// Unrounded width of one line. rasterise() moves its pen by the same advances, kerning included,
// so the measured and the drawn line agree.
float lineWidth(const TextCache::Face& face, const Line& line, float s) {
    float w = 0;
    for (std::size_t i = 0; i < line.size(); ++i)
        w += face.advance(line[i], i + 1 < line.size() ? line[i + 1] : 0, s);
    return w;
}

// Breaks at '\n', and at spaces where a line would pass `wrap` pixels (0: never).
std::vector<Line> layoutLines(const TextCache::Face& face, const std::vector<int>& text, float s,
                              int wrap) {
    std::vector<Line> lines(1);
    for (int cp : text) {
        if (cp == '\n') {
            lines.emplace_back();
            continue;
        }
        Line& line = lines.back();
        line.push_back(cp);
        if (wrap <= 0 || lineWidth(face, line, s) <= float(wrap)) continue;
        // The search runs backwards for the last space. Its base() is the position just after that
        // space, so `rest` takes what follows, and the erase below also drops the space itself.
        // `rest` is copied out before the erase and before the push_back, which may invalidate
        // `line`.
        auto space = std::find(line.rbegin(), line.rend(), ' ');
        if (space == line.rend()) continue;  // one word longer than the line: it stays whole
        Line rest(space.base(), line.end());
        line.erase(space.base() - 1, line.end());
        lines.push_back(std::move(rest));
    }
    return lines;
}

// One byte of cover per pixel, row 0 at the top. at() checks no bounds, so callers clip first.
struct Coverage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> alpha;
    std::uint8_t& at(int x, int y) { return alpha[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// The lines drawn white-on-nothing into a coverage map, `margin` pixels in from each edge.
Coverage rasterise(const TextCache::Face& face, const std::vector<Line>& lines, int pixelSize,
                   engine::TextAlign align, int margin, int extraWidth) {
    const float s = face.scale(pixelSize);
    std::vector<float> widths;
    float widest = 0;
    // Widths are kept by line index, for the alignment below.
    for (const Line& line : lines) widest = std::max(widest, widths.emplace_back(lineWidth(face, line, s)));
    const int skip = face.lineSkip(pixelSize);
    Coverage out;
    // `extraWidth` is room on the right for the bold smear. It is left out of `widest`, so
    // alignment does not depend on it.
    out.width = int(std::ceil(widest)) + extraWidth + 2 * margin;
    out.height = skip * int(lines.size()) + 2 * margin;
    out.alpha.assign(std::size_t(out.width) * std::size_t(out.height), 0);
    const int baseline = int(std::lround(float(face.ascent) * s));
    for (std::size_t l = 0; l < lines.size(); ++l) {
        // With a widest line of 100 pixels, one of 60 starts at 0, 40 or 20 for left, right or
        // centre.
        float x = align == engine::TextAlign::Left    ? 0
                  : align == engine::TextAlign::Right ? widest - widths[l]
                                                      : (widest - widths[l]) / 2;
        x += float(margin);
        const int y = margin + int(l) * skip + baseline;
        const Line& line = lines[l];
        for (std::size_t i = 0; i < line.size(); ++i) {
            // The glyph is rasterised at the pen's fractional position and then placed at the
            // whole pixel: at x = 10.25 the shift is 0.25 and the column base is 10. Rounding the
            // pen instead would make letter spacing uneven.
            const float shift = x - std::floor(x);
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetCodepointBitmapBoxSubpixel(&face.info, line[i], s, s, shift, 0, &x0, &y0, &x1, &y1);
            const int gw = x1 - x0, gh = y1 - y0;
            // A space has an empty box: nothing is drawn, but the pen still advances below.
            if (gw > 0 && gh > 0) {
                std::vector<std::uint8_t> glyph(std::size_t(gw) * std::size_t(gh));
                stbtt_MakeCodepointBitmapSubpixel(&face.info, glyph.data(), gw, gh, gw, s, s, shift,
                                                  0, line[i]);
                for (int gy = 0; gy < gh; ++gy)
                    for (int gx = 0; gx < gw; ++gx) {
                        const int px = int(std::floor(x)) + x0 + gx, py = y + y0 + gy;
                        // Glyphs can overhang their advance or the line's height; what falls
                        // outside the map is cut off.
                        if (px < 0 || py < 0 || px >= out.width || py >= out.height) continue;
                        std::uint8_t& a = out.at(px, py);
                        // Neighbouring glyph boxes may overlap, so the larger cover wins; a plain
                        // store would let one glyph's empty corner erase part of another.
                        a = std::max(a, glyph[std::size_t(gy) * std::size_t(gw) + std::size_t(gx)]);
                    }
            }
            x += face.advance(line[i], i + 1 < line.size() ? line[i + 1] : 0, s);
        }
    }
    return out;
}

// Bold from the regular face, as emboldening does: each glyph smeared `weight` pixels to the
// right, so a bold line is that much wider and its letters keep their places.
int boldWeight(int pixelSize) {
    return std::max(1, pixelSize / 20);
}

// Each row is worked from right to left, so the pixels read on the left still hold their original
// cover. With weight 1, the row 0, 200, 0, 0 becomes 0, 200, 200, 0; going left to right would
// drag the 200 to the end of the row.
void embolden(Coverage& fill, int weight) {
    for (int y = 0; y < fill.height; ++y)
        for (int x = fill.width - 1; x >= 0; --x)
            for (int k = 1; k <= weight && x - k >= 0; ++k)
                fill.at(x, y) = std::max(fill.at(x, y), fill.at(x - k, y));
}

// The coverage grown by a disc of `radius` pixels: the outline drawn behind the glyphs. Each
// row of the disc is a run of pixels: the most under a run is found along the rows once for
// each run length, then the disc's rows are taken together (a long text's outline is made in a
// frame, and 25 reads a pixel were most of its making).
Coverage dilate(const Coverage& fill, int radius) {
    const int w = fill.width, h = fill.height;
    const auto row = [w](int y) { return std::size_t(y) * std::size_t(w); };
    // Half the length of the disc's row `dy` from its centre (dx * dx + dy * dy within r * r + r).
    std::vector<int> half;
    // For radius 2 the limit is 6, giving half lengths 1, 2, 2, 2, 1: rows of 3, 5, 5, 5 and 3
    // pixels. A half length never exceeds the radius, so it can index `runs`.
    for (int dy = -radius; dy <= radius; ++dy) {
        int k = 0;
        while ((k + 1) * (k + 1) + dy * dy <= radius * radius + radius) ++k;
        half.push_back(k);
    }
    std::vector<std::vector<std::uint8_t>> runs(std::size_t(radius) + 1);  // by half length
    for (int k : half) {
        std::vector<std::uint8_t>& run = runs[std::size_t(k)];
        // Rows of the disc with equal half length share one map; radius 2 needs just two passes.
        if (!run.empty()) continue;
        run.resize(fill.alpha.size());
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* in = fill.alpha.data() + row(y);
            for (int x = 0; x < w; ++x) {
                std::uint8_t best = 0;
                for (int sx = std::max(0, x - k); sx <= std::min(w - 1, x + k); ++sx)
                    best = std::max(best, in[sx]);
                run[row(y) + std::size_t(x)] = best;
            }
        }
    }
    Coverage out{w, h, std::vector<std::uint8_t>(fill.alpha.size(), 0)};
    for (int y = 0; y < h; ++y)
        for (int dy = -radius; dy <= radius; ++dy) {
            const int sy = y + dy;
            if (sy < 0 || sy >= h) continue;
            const std::uint8_t* in =
                runs[std::size_t(half[std::size_t(dy + radius)])].data() + row(sy);
            std::uint8_t* o = out.alpha.data() + row(y);
            for (int x = 0; x < w; ++x) o[x] = std::max(o[x], in[x]);
        }
    return out;
}

}  // namespace

TextCache::TextCache() = default;

TextCache::~TextCache() {
    for (auto& [key, entry] : entries_) glDeleteTextures(1, &entry.texture.texture);
}

// The new face replaces the current one only once it has loaded, so a failed call leaves the
// previous font in use. A non-empty `fontPath_` is what the other methods test before they touch
// `regular_`.
bool TextCache::open(const std::string& fontPath, std::string& error) {
    auto regular = std::make_unique<Face>();
    if (!regular->load(fontPath)) {
        error = "cannot open the font " + fontPath;
        return false;
    }
    regular_ = std::move(regular);
    fontPath_ = fontPath;
    return true;
}

// Needs an open font and a positive pixel size, which get() checks before calling.
TextTexture TextCache::render(const std::string& text, const TextStyle& style) {
    TextTexture out;
    const Face& f = *regular_;
    const int margin = style.outline ? outlineWidth(style.pixelSize) : 0;
    const auto lines = layoutLines(f, codepoints(text), f.scale(style.pixelSize), style.wrapWidth);
    const int weight = style.bold ? boldWeight(style.pixelSize) : 0;
    Coverage fill = rasterise(f, lines, style.pixelSize, style.align, margin, weight);
    // No line has any width, as with text made only of line breaks, so nothing is uploaded.
    if (fill.width <= 2 * margin + weight) return out;
    // Done before the outline is grown, so that the outline surrounds the widened letters.
    if (weight) embolden(fill, weight);
    Coverage edge = style.outline ? dilate(fill, margin) : Coverage{};
    std::vector<std::uint8_t> rgba(fill.alpha.size() * 4);
    for (std::size_t i = 0; i < fill.alpha.size(); ++i) {
        // Where the outline is not, or the glyph covers it: white at the glyph's cover (what
        // the blend below gives there).
        if (!style.outline || edge.alpha[i] == 0 || fill.alpha[i] == 255) {
            std::fill_n(rgba.begin() + std::ptrdiff_t(i * 4), 3, std::uint8_t(255));
            rgba[i * 4 + 3] = fill.alpha[i];
            continue;
        }
        // White over the dark outline, both as straight (not premultiplied) colour.
        const float a = float(fill.alpha[i]) / 255.0f;
        const float e = float(edge.alpha[i]) / 255.0f;
        // With a = 0.2 and e = 1 the total is 1, and red becomes 0.2 * 255 + 0.8 * 20 = 67.
        // Dividing by the total keeps the colour straight where both covers are partial.
        const float total = a + e * (1 - a);
        for (int c = 0; c < 3; ++c) {
            const float colour = total > 0 ? (255.0f * a + float(kOutlineColour[c]) * e * (1 - a)) / total : 255.0f;
            rgba[i * 4 + std::size_t(c)] = std::uint8_t(std::lround(colour));
        }
        rgba[i * 4 + 3] = std::uint8_t(std::lround(total * 255.0f));
    }
    out.texture = uploadRgba(rgba.data(), fill.width, fill.height, fill.width * 4);
    out.width = fill.width;
    out.height = fill.height;
    out.visible = visibleTexels(rgba.data(), fill.width, fill.height, fill.width * 4);
    return out;
}

const TextTexture* TextCache::get(const std::string& text, const TextStyle& style) {
    if (text.empty() || fontPath_.empty() || style.pixelSize <= 0) return nullptr;
    auto key = std::pair(text, style.key());
    auto it = entries_.find(key);
    // A result without a texture is stored as well, so such text is not laid out again at each
    // call.
    if (it == entries_.end()) it = entries_.emplace(key, Entry{render(text, style), 0}).first;
    it->second.lastUsed = frame_;
    return it->second.texture.texture ? &it->second.texture : nullptr;
}

// Measures the text as a single line, without wrapping. Bold adds the same weight as in render(),
// but the outline's margins are not counted, so an outlined texture is wider than this.
int TextCache::measure(const std::string& text, int pixelSize, bool bold) {
    if (fontPath_.empty() || text.empty() || pixelSize <= 0) return 0;
    const Face& f = *regular_;
    return int(std::ceil(lineWidth(f, codepoints(text), f.scale(pixelSize)))) +
           (bold ? boldWeight(pixelSize) : 0);
}

int TextCache::lineHeight(int pixelSize, bool bold) {
    (void)bold;  // emboldening widens, it does not heighten
    // Without a font the pixel size itself serves as the height; otherwise this is the line
    // spacing rasterise() uses.
    return fontPath_.empty() || pixelSize <= 0 ? pixelSize : regular_->lineSkip(pixelSize);
}

void TextCache::endFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // An entry last used in frame 0 survives 120 calls and is deleted by the 121st. A pointer
        // from get() must not be kept beyond that without asking again.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.texture.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace sdlfront
