/*
 * Sizes and draws a one-line box of frame statistics. The text size follows the frame height and
 * the box follows the text size, so frameOverlayBox can tell the area before a line exists.
 * drawFrameOverlay starts from the same rectangle and returns what it covered, which is wider if
 * the line needs it.
 */
#include "FrameOverlay.h"

#include <algorithm>
#include <cstdio>

namespace sdlfront {

namespace {

// Integer division: height 1080 gives 22 pixels, while 480 gives 10 and is raised to 12.
int textPixels(int height) {
    return std::max(12, height / 48);
}

// At 1920 x 1080 the text is 22 pixels, so the box is 440 wide and 35.2 high.
engine::Rect overlayRect(int width, int height) {
    int pixels = textPixels(height);
    float boxHeight = float(pixels) * 1.6f;
    return {8, float(height) - boxHeight - 8, float(std::min(width - 16, pixels * 20)), boxHeight};
}

}  // namespace

PixelBox frameOverlayBox(int width, int height) {
    engine::Rect box = overlayRect(width, height);
    return PixelBox::around(box.x, box.y, box.x + box.width, box.y + box.height)
        .clipped(width, height);
}

PixelBox drawFrameOverlay(UiRenderer& ui, TextCache& text, const FrameStats& stats,
                          size_t drawCalls, int width, int height) {
    double ms = stats.averageFrameMs;
    // The floor of 1 keeps a zero-sized frame from dividing by zero.
    double redrawn = 100.0 * double(stats.redrawnPixels) / double(std::max(1, width * height));
    char line[128];
    std::snprintf(line, sizeof line, "%.2f ms  %.0f fps  %zu draws  %.0f%% drawn", ms,
                  ms > 0 ? 1000.0 / ms : 0.0, drawCalls, redrawn);
    int pixels = textPixels(height);
    TextStyle style{pixels, false, false, 0, engine::TextAlign::Left};
    engine::Rect box = overlayRect(width, height);
    // A slow frame's longer line widens the box rather than spilling past it.
    if (const TextTexture* t = text.get(line, style))
        box.width = std::max(box.width, float(t->width + 16));
    ui.begin(width, height);
    ui.quad(box, {0, 0, 0, 0.55f}, 6);
    ui.label(text, line, style, {box.x + 8, box.y, box.width - 16, box.height}, {0.8f, 1, 0.8f, 1});
    ui.end();
    return PixelBox::around(box.x, box.y, box.x + box.width, box.y + box.height)
        .clipped(width, height);
}

}  // namespace sdlfront
