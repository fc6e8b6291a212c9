#pragma once
// The frame-time overlay (F3): frame time, frames per second and draw calls, top left.

#include "TextCache.h"
#include "UiRenderer.h"
#include "sdlfront/App.h"

namespace sdlfront {

void drawFrameOverlay(UiRenderer& ui, TextCache& text, const FrameStats& stats, size_t drawCalls,
                      int width, int height);

}  // namespace sdlfront
