#include "game/assets/Sprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "engine/MadeDataCache.h"
#include "engine/Math.h"
#include "game/assets/Parallel.h"

#ifndef VANTOR_FONT_DIR
#error "VANTOR_FONT_DIR must name the folder of the bundled fonts"
#endif

namespace vantor::assets {

namespace {

using engine::Color;

std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// One pixel from 4 x 4 samples, so the edges come out smooth. `painter(x, y)` is the colour of a
// point of the picture, x right and y down, both 0..1 across the sprite.
template <class Painter>
void paintPixel(engine::Sprite& sprite, int px, int py, const Painter& painter) {
    constexpr int kSub = 4;
    auto width = static_cast<float>(sprite.width), height = static_cast<float>(sprite.height);
    float r = 0, g = 0, b = 0, a = 0;
    for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
            float x = (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSub) / width;
            float y = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSub) / height;
            Color c = painter(x, y);
            // Colour weighted by coverage, so edges do not darken.
            r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
        }
    }
    auto at = static_cast<std::size_t>((py * sprite.width + px) * 4);
    float samples = kSub * kSub;
    sprite.rgba[at + 0] = toByte(a > 0 ? r / a : 0);
    sprite.rgba[at + 1] = toByte(a > 0 ? g / a : 0);
    sprite.rgba[at + 2] = toByte(a > 0 ? b / a : 0);
    sprite.rgba[at + 3] = toByte(a / samples);
}

// Never says a pixel is blank: every pixel is painted.
bool neverBlank(float, float, float, float) {
    return false;
}

std::shared_ptr<engine::Sprite> clearSprite(const char* name, int width, int height) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = name;
    sprite->width = width;
    sprite->height = height;
    sprite->rgba.resize(static_cast<std::size_t>(width * height * 4));
    return sprite;
}

// Paints every pixel but those for which `blank(x0, y0, x1, y1)` (the pixel's box, in the
// painter's units) is sure that the painter gives nothing anywhere inside; those stay clear.
template <class Painter, class Blank = decltype(&neverBlank)>
engine::SpriteRef paint(const char* name, int width, int height, Painter painter,
                        Blank blank = &neverBlank) {
    auto sprite = clearSprite(name, width, height);
    auto w = static_cast<float>(width), h = static_cast<float>(height);
    // Bands of rows are painted side by side.
    constexpr int kBandRows = 8;
    forEachInParallel((height + kBandRows - 1) / kBandRows, [&](int band) {
        for (int py = band * kBandRows; py < std::min(height, (band + 1) * kBandRows); ++py) {
            for (int px = 0; px < width; ++px) {
                auto x = static_cast<float>(px), y = static_cast<float>(py);
                if (!blank(x / w, y / h, (x + 1) / w, (y + 1) / h))
                    paintPixel(*sprite, px, py, painter);
            }
        }
    });
    return sprite;
}

std::mutex cacheMutex;
std::shared_ptr<const engine::MadeDataCache> spriteCache;

// A sprite that is always the same picture: read from the cache when one is kept, else painted.
template <class Painter, class Blank = decltype(&neverBlank)>
engine::SpriteRef paintOnce(const char* name, int width, int height, Painter painter,
                            Blank blank = &neverBlank) {
    std::shared_ptr<const engine::MadeDataCache> cache;
    {
        std::lock_guard<std::mutex> lock(cacheMutex);
        cache = spriteCache;
    }
    if (!cache) return paint(name, width, height, painter, blank);
    auto sprite = clearSprite(name, width, height);
    const std::string key =
        "sprite-" + std::string(name) + "-" + std::to_string(width) + "x" + std::to_string(height);
    sprite->rgba = cache->get(key, sprite->rgba.size(),
                              [&] { return paint(name, width, height, painter, blank)->rgba; });
    return sprite;
}

constexpr Color kNone{0, 0, 0, 0};

// Inside the classic heart curve (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0, y up.
float heartField(float x, float y) {
    float q = x * x + y * y - 1;
    return q * q * q - x * x * y * y * y;
}

Color heartAt(float x, float y) {
    // Map the sprite to the curve's box (about -1.15..1.15 across, -1..1.25 high).
    float hx = (x - 0.5f) * 2.5f, hy = (0.56f - y) * 2.5f;
    if (heartField(hx, hy) > 0) return kNone;
    // A dark rim: points just inside the curve when the heart is scaled up a little.
    if (heartField(hx * 1.12f, hy * 1.12f - 0.04f) > 0) return Color::hex(0x7a0f24);
    // A soft highlight up on the left lobe; the heart is white-hot there and red elsewhere.
    float dx = hx + 0.5f, dy = hy - 0.55f;
    float shine = std::max(0.0f, 1 - std::sqrt(dx * dx + dy * dy) / 0.35f);
    return Color::lerp(Color::hex(0xff3355), Color::hex(0xffd6de), shine * 0.8f);
}

// A five-pointed star, point up, white so an image tints it; a thin darker rim.
float starEdge(float sx, float sy) {
    constexpr float kPi = 3.14159265f;
    constexpr float kOuter = 0.98f, kInner = 0.42f;
    float radius = std::sqrt(sx * sx + sy * sy);
    // The angle from the top point, folded into the half of one point's sector.
    float angle = std::atan2(sx, sy);
    constexpr float kSector = 2 * kPi / 5;
    angle = std::fmod(std::fabs(angle), kSector);
    if (angle > kSector / 2) angle = kSector - angle;
    float px = radius * std::cos(angle), py = radius * std::sin(angle);
    // The side from the outer point (kOuter, 0) to the inner corner at half a sector.
    float ix = kInner * std::cos(kSector / 2), iy = kInner * std::sin(kSector / 2);
    // Positive outside the side, in units of the side's normal.
    float ex = ix - kOuter, ey = iy;
    float length = std::sqrt(ex * ex + ey * ey);
    return ((px - kOuter) * ey - py * ex) / length;
}

Color starAt(float x, float y) {
    float sx = (x - 0.5f) * 2, sy = (0.52f - y) * 2;
    float edge = starEdge(sx, sy);
    if (edge > 0) return kNone;
    if (edge > -0.06f) return Color{0.78f, 0.78f, 0.78f, 1};
    return Color::white();
}

// A fat arrow pointing right: a shaft and a triangular head, white so an image tints it.
Color arrowAt(float x, float y) {
    float cy = std::fabs(y - 0.5f);
    bool shaft = x >= 0.12f && x <= 0.56f && cy <= 0.13f;
    bool head = x >= 0.5f && x <= 0.9f && cy <= (0.9f - x) * 0.95f;
    return shaft || head ? Color::white() : kNone;
}

// Five-by-seven block letters for the logo.
using Glyph = std::array<const char*, 7>;
constexpr std::array<Glyph, 6> kLogoGlyphs{{
    {"X...X", "X...X", "X...X", "X...X", ".X.X.", ".X.X.", "..X.."},  // V
    {".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"},  // A
    {"X...X", "XX..X", "X.X.X", "X.X.X", "X..XX", "X...X", "X...X"},  // N
    {"XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "..X.."},  // T
    {".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."},  // O
    {"XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"},  // R
}};

constexpr int kGlyphColumns = 6;  // five lit columns and a gap
constexpr int kLogoColumns = static_cast<int>(kLogoGlyphs.size()) * kGlyphColumns + 1;
constexpr int kLogoRows = 9;  // seven rows and a margin above and below

// Which logo cells are lit, a row at a time; the grid has a one-cell margin all round.
using LogoGrid = std::array<std::array<bool, kLogoColumns>, kLogoRows>;

constexpr LogoGrid litLogoCells() {
    LogoGrid grid{};
    for (int row = 1; row <= 7; ++row) {
        for (int column = 1; column < kLogoColumns; ++column) {
            int glyph = (column - 1) / kGlyphColumns, within = (column - 1) % kGlyphColumns;
            grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] =
                within < 5 && kLogoGlyphs[static_cast<std::size_t>(glyph)]
                                         [static_cast<std::size_t>(row - 1)][within] == 'X';
        }
    }
    return grid;
}

constexpr LogoGrid kLitLogoCells = litLogoCells();

bool logoCell(int column, int row) {
    if (column < 0 || row < 0 || column >= kLogoColumns || row >= kLogoRows) return false;
    return kLitLogoCells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

// floor() as an int, for the small values of logo cells.
int floorToInt(float v) {
    int i = static_cast<int>(v);
    return static_cast<float>(i) > v ? i - 1 : i;
}

// Whether (cx, cy), in cells, is within `grow` of a lit cell. Only the cell under the point and
// those of its neighbours that the reach crosses into can be that close.
bool nearLitCell(float cx, float cy, float grow) {
    int column = floorToInt(cx), row = floorToInt(cy);
    if (logoCell(column, row)) return true;
    float fx = cx - static_cast<float>(column), fy = cy - static_cast<float>(row);
    int fromColumn = fx <= grow ? -1 : 0, toColumn = fx >= 1 - grow ? 1 : 0;
    int fromRow = fy <= grow ? -1 : 0, toRow = fy >= 1 - grow ? 1 : 0;
    for (int dc = fromColumn; dc <= toColumn; ++dc) {
        for (int dr = fromRow; dr <= toRow; ++dr) {
            if ((dc == 0 && dr == 0) || !logoCell(column + dc, row + dr)) continue;
            float nx = std::clamp(cx, static_cast<float>(column + dc),
                                  static_cast<float>(column + dc + 1));
            float ny =
                std::clamp(cy, static_cast<float>(row + dr), static_cast<float>(row + dr + 1));
            if (std::hypot(cx - nx, cy - ny) <= grow) return true;
        }
    }
    return false;
}

// How far from a lit cell logoAt paints anything: its outline and shadow reach 0.28 cells, and
// the shadow is shifted by (0.3, 0.35). A little is added for rounding.
constexpr float kLogoReach = 0.3f;
constexpr float kShadowX = 0.3f, kShadowY = 0.35f;

// Whether logoAt is clear everywhere in the box: no lit cell comes within reach of it or of
// the box shifted by the shadow's offset.
bool logoBlank(float x0, float y0, float x1, float y1) {
    float left = x0 * kLogoColumns - kShadowX - kLogoReach, right = x1 * kLogoColumns + kLogoReach;
    float up = y0 * kLogoRows - kShadowY - kLogoReach, down = y1 * kLogoRows + kLogoReach;
    for (int row = floorToInt(up); row <= floorToInt(down); ++row)
        for (int column = floorToInt(left); column <= floorToInt(right); ++column)
            if (logoCell(column, row)) return false;
    return true;
}

// Rounded cells with a warm top-to-bottom gradient, a dark outline and a drop shadow.
Color logoAt(float x, float y) {
    float gx = x * kLogoColumns, gy = y * kLogoRows;
    if (nearLitCell(gx, gy, 0.02f)) {
        float t = std::clamp((gy - 1) / 7, 0.0f, 1.0f);
        return Color::lerp(Color::hex(0xffe14d), Color::hex(0xff6a2b), t);
    }
    if (nearLitCell(gx, gy, 0.28f)) return Color::hex(0x241133);
    if (nearLitCell(gx - kShadowX, gy - kShadowY, 0.28f)) return Color{0, 0, 0, 0.45f};
    return kNone;
}

// A loudspeaker on the left of a square icon, white so an image tints it.
bool speaker(float x, float y) {
    float cy = std::fabs(y - 0.5f);
    bool box = x >= 0.1f && x <= 0.28f && cy <= 0.13f;
    bool cone = x >= 0.26f && x <= 0.5f && cy <= 0.13f + (x - 0.26f) * 1.1f;
    return box || cone;
}

Color musicOnAt(float x, float y) {
    if (speaker(x, y)) return Color::white();
    // Two sound waves: rings round the speaker's mouth, on its right side only.
    float dx = x - 0.45f, dy = y - 0.5f;
    float r = std::hypot(dx, dy);
    bool rightSide = dx > std::fabs(dy) * 0.6f;
    bool wave = (std::fabs(r - 0.2f) < 0.035f || std::fabs(r - 0.34f) < 0.035f) && rightSide;
    return wave ? Color::white() : kNone;
}

Color musicOffAt(float x, float y) {
    if (speaker(x, y)) return Color::white();
    // A cross where the waves would be.
    float dx = x - 0.72f, dy = y - 0.5f;
    bool inBox = std::fabs(dx) < 0.17f && std::fabs(dy) < 0.17f;
    bool cross = std::fabs(dx - dy) < 0.06f || std::fabs(dx + dy) < 0.06f;
    return inBox && cross ? Color::white() : kNone;
}

// A touch ripple: a solid dot inside two fading rings, white so an image tints it.
Color tapAt(float x, float y) {
    float r = std::hypot(x - 0.5f, y - 0.5f);
    if (r < 0.12f) return Color::white();
    if (std::fabs(r - 0.27f) < 0.035f) return Color{1, 1, 1, 0.8f};
    if (std::fabs(r - 0.42f) < 0.03f) return Color{1, 1, 1, 0.45f};
    return kNone;
}

// An owned ability: a faceted prism gem, cyan with a white-hot upper facet and a dark rim.
Color abilityOwnedAt(float x, float y) {
    float dx = std::fabs(x - 0.5f), dy = y - 0.5f;
    // A diamond: a flat crown above the girdle (y 0.38), a long point below it.
    bool crown = dy >= -0.3f && dy <= -0.12f && dx <= 0.28f + (dy + 0.12f) * 0.6f;
    bool pavilion =
        dy > -0.12f && dy <= 0.36f && dx <= 0.4f * (0.36f - dy) / 0.48f + 0.0f && dx <= 0.4f;
    bool girdle = std::fabs(dy + 0.12f) < 0.02f && dx <= 0.4f;
    if (!crown && !pavilion && !girdle) return kNone;
    if (girdle) return Color::hex(0x0b4f6c);
    if (crown) return dx < 0.1f ? Color::hex(0xf2ffff) : Color::hex(0x8ff3ff);
    // The pavilion's facets: lighter towards the middle line.
    return Color::lerp(Color::hex(0x1fb6e0), Color::hex(0x6fe8ff), 1 - dx / 0.4f);
}

// A not-owned ability: a grey padlock, its shackle above a rounded body with a keyhole.
Color abilityLockedAt(float x, float y) {
    float cx = x - 0.5f;
    float ring = std::hypot(cx, y - 0.4f);
    bool shackle = y <= 0.46f && std::fabs(ring - 0.17f) < 0.045f;
    bool body = std::fabs(cx) <= 0.28f && y >= 0.44f && y <= 0.86f;
    if (body) {
        bool hole = std::hypot(cx, y - 0.6f) < 0.055f ||
                    (std::fabs(cx) < 0.025f && y >= 0.6f && y <= 0.74f);
        if (hole) return Color::hex(0x2a3142);
        return Color::lerp(Color::hex(0xb9c2d6), Color::hex(0x7c869c), (y - 0.44f) / 0.42f);
    }
    return shackle ? Color::hex(0x9aa4ba) : kNone;
}

// A gold coin seen face on: a bright face, a darker rim and a raised inner ring, lit from the
// top left.
Color coinAt(float x, float y) {
    float dx = x - 0.5f, dy = y - 0.5f;
    float r = std::sqrt(dx * dx + dy * dy);
    if (r > 0.47f) return kNone;
    float light = 0.5f - (dx + dy) * 0.6f;  // 0..1, brighter to the top left
    if (r > 0.40f) return Color::lerp(Color::hex(0xb7741a), Color::hex(0xf0b43a), light);
    if (r > 0.31f && r < 0.35f)
        return Color::lerp(Color::hex(0xc98a1e), Color::hex(0xffd45c), light);
    Color face = Color::lerp(Color::hex(0xf2a922), Color::hex(0xffe27a), light);
    // A small shine up on the left.
    float sx = x - 0.36f, sy = y - 0.32f;
    if (sx * sx + sy * sy < 0.006f) return Color::lerp(face, Color::white(), 0.6f);
    return face;
}

// A cut gem: a hexagon whose facets catch the light differently, in the prisms' violet.
Color prismAt(float x, float y) {
    float dx = x - 0.5f, dy = y - 0.5f;
    float ax = std::abs(dx), ay = std::abs(dy);
    // A pointy-topped hexagon of circumradius 0.46.
    constexpr float kR = 0.46f;
    if (ay > kR || ax > kR * 0.866f || ax * 0.5f + ay * 0.866f > kR * 0.866f) return kNone;
    // Rim, table (the inner hexagon) and six facets between them.
    float inner = ax * 0.5f + ay * 0.866f;
    if (ax > kR * 0.866f - 0.035f || inner > kR * 0.866f - 0.035f) return Color::hex(0x4a1f8c);
    if (ax < kR * 0.45f && inner < kR * 0.40f)
        return Color::lerp(Color::hex(0xc7a4ff), Color::hex(0xf3e9ff), 0.5f - dy);
    bool upper = dy < 0, left = dx < 0;
    if (upper && left) return Color::hex(0xe0c8ff);
    if (upper) return Color::hex(0xa874ff);
    if (left) return Color::hex(0x8a4fe8);
    return Color::hex(0x6a34c8);
}

// The app icon: the triangle of fifteen cubes seen from above, some already coloured, and the
// character on the top one. It all stays inside the middle circle of radius 0.4 that an icon
// masked to any shape keeps, so one picture serves as the plain and the maskable icon.
constexpr float kIconCube = 0.06f;  // half the width of one cube's outline
constexpr float kIconTop = 0.29f;   // where the top cube's outline starts

Color shade(Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// The face of one cube at (x, y), in its own units: u across (-1..1), v down (0..2) from its
// top corner; the top face is lit, the left half-lit, the right in shadow. Nothing: alpha 0.
Color cubeFaceAt(float u, float v, Color top) {
    if (std::abs(u) > 1 || v < 0 || v > 2) return kNone;
    if (std::abs(u) + 2 * std::abs(v - 0.5f) <= 1) return top;
    if (u < 0 && v >= 1 + 0.5f * u && v <= 2 + 0.5f * u) return shade(top, 0.72f);
    if (u >= 0 && v >= 1 - 0.5f * u && v <= 2 - 0.5f * u) return shade(top, 0.5f);
    return kNone;
}

// Which cubes the picture shows already coloured: the top and a path down the left side.
bool iconCubeTouched(int row, int column) {
    return column == 0 || (row == 4 && column == 1);
}

// The character: an orange ball with two eyes, standing on the top cube.
Color iconCharacterAt(float x, float y) {
    float dx = (x - 0.5f) / (kIconCube * 1.1f), dy = (y - kIconTop) / (kIconCube * 1.1f);
    float r = std::sqrt(dx * dx + dy * dy);
    if (r > 0.62f) return kNone;
    for (float eye : {-0.22f, 0.22f}) {
        float ex = dx - eye, ey = dy + 0.08f;
        if (ex * ex + ey * ey < 0.012f) return Color::hex(0x151820);
        if (ex * ex + ey * ey < 0.03f) return Color::hex(0xfafafa);
    }
    if (r > 0.54f) return Color::hex(0xb4461c);
    return Color::lerp(Color::hex(0xff8c2e), Color::hex(0xffd9a0), std::max(0.0f, -dy) * 0.5f);
}

Color appIconAt(float x, float y, const AppIconColours& colours) {
    if (Color c = iconCharacterAt(x, y); c.a > 0) return c;
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column <= row; ++column) {
            float cx = 0.5f + static_cast<float>(2 * column - row) * kIconCube;
            float top = kIconTop + static_cast<float>(row) * 1.5f * kIconCube;
            Color face = iconCubeTouched(row, column) ? colours.touched : colours.untouched;
            Color c = cubeFaceAt((x - cx) / kIconCube, (y - top) / kIconCube, face);
            if (c.a > 0) return c;
        }
    }
    // A soft light behind the triangle.
    float dx = x - 0.5f, dy = y - 0.5f;
    float glow = std::max(0.0f, 1 - std::sqrt(dx * dx + dy * dy) / 0.5f);
    return Color::lerp(colours.background, shade(colours.background, 1.9f), glow * 0.5f);
}

}  // namespace

engine::SpriteRef heartSprite() {
    static const engine::SpriteRef sprite = paintOnce("heart", 64, 64, heartAt);
    return sprite;
}

engine::SpriteRef arrowSprite() {
    static const engine::SpriteRef sprite = paintOnce("arrow", 64, 64, arrowAt);
    return sprite;
}

engine::SpriteRef logoSprite() {
    static const engine::SpriteRef sprite =
        paintOnce("logo", kLogoColumns * 16, kLogoRows * 16, logoAt, logoBlank);
    return sprite;
}

engine::SpriteRef musicOnSprite() {
    static const engine::SpriteRef sprite = paintOnce("musicOn", 64, 64, musicOnAt);
    return sprite;
}

engine::SpriteRef musicOffSprite() {
    static const engine::SpriteRef sprite = paintOnce("musicOff", 64, 64, musicOffAt);
    return sprite;
}

engine::SpriteRef starSprite() {
    static const engine::SpriteRef sprite = paintOnce("star", 64, 64, starAt);
    return sprite;
}

engine::SpriteRef tapSprite() {
    static const engine::SpriteRef sprite = paintOnce("tap", 96, 96, tapAt);
    return sprite;
}

engine::SpriteRef coinSprite() {
    static const engine::SpriteRef sprite = paintOnce("coin", 96, 96, coinAt);
    return sprite;
}

engine::SpriteRef prismSprite() {
    static const engine::SpriteRef sprite = paintOnce("prism", 96, 96, prismAt);
    return sprite;
}

std::string fontPath() {
    return std::string(VANTOR_FONT_DIR) + "/DejaVuSans.ttf";
}

std::string boldFontPath() {
    return std::string(VANTOR_FONT_DIR) + "/DejaVuSans-Bold.ttf";
}

engine::SpriteRef abilityOwnedSprite() {
    static const engine::SpriteRef sprite = paintOnce("abilityOwned", 96, 96, abilityOwnedAt);
    return sprite;
}

engine::SpriteRef abilityLockedSprite() {
    static const engine::SpriteRef sprite = paintOnce("abilityLocked", 96, 96, abilityLockedAt);
    return sprite;
}

void keepSpritesIn(std::shared_ptr<const engine::MadeDataCache> cache) {
    std::lock_guard<std::mutex> lock(cacheMutex);
    spriteCache = std::move(cache);
}

engine::SpriteRef appIconSprite(int size, const AppIconColours& colours) {
    return paint("appIcon", size, size, [&](float x, float y) { return appIconAt(x, y, colours); });
}

}  // namespace vantor::assets
