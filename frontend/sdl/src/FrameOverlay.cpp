#include "FrameOverlay.h"

#include <algorithm>
#include <cstdio>

namespace sdlfront {

void drawFrameOverlay(UiRenderer& ui, TextCache& text, const FrameStats& stats, size_t drawCalls,
                      int width, int height) {
    double ms = stats.averageFrameMs;
    char line[96];
    std::snprintf(line, sizeof line, "%.2f ms  %.0f fps  %zu draws", ms, ms > 0 ? 1000.0 / ms : 0.0,
                  drawCalls);
    int pixels = std::max(12, height / 48);
    float boxHeight = float(pixels) * 1.6f;
    engine::Rect box{8, float(height) - boxHeight - 8, float(std::min(width - 16, pixels * 14)),
                     boxHeight};
    ui.begin(width, height);
    ui.quad(box, {0, 0, 0, 0.55f}, 6);
    ui.label(text, line, TextStyle{pixels, false, false, 0, engine::TextAlign::Left},
             {box.x + 8, box.y, box.width - 16, box.height}, {0.8f, 1, 0.8f, 1});
    ui.end();
}

}  // namespace sdlfront
