#pragma once
// The frame-time overlay (F3), top left: the frame time and frames per second of the frames as
// they are drawn (partial ones included), the draw calls and the share of the pixels drawn
// again. Only its own box is drawn again each frame, so it leaves partial frames partial.

#include "FrameChanges.h"
#include "TextCache.h"
#include "UiRenderer.h"
#include "sdlfront/App.h"

namespace sdlfront {

PixelBox frameOverlayBox(int width, int height);
// Draws the overlay over the finished frame and gives the pixels it covered.
PixelBox drawFrameOverlay(UiRenderer& ui, TextCache& text, const FrameStats& stats,
                          size_t drawCalls, int width, int height);

}  // namespace sdlfront
