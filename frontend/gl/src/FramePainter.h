#pragma once
// One frame of a World in the current GL context: the 3-D view into the frame target, smoothed,
// then the UI over it. Only the pixels whose draws changed since the last frame are drawn
// again; the target keeps the rest. Both front ends draw through it.
//
//   FramePainter painter;  painter.init(problem);  painter.openFont(path, problem);
//   world.addFrameSystem(... painter.animation() ...);
//   each frame: painter.paint(world, w, h, mode, overlayBox);  [overlay through ui()/text()]
//               if (shown) painter.present(w, h);  painter.endFrame();

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AnimationDriver.h"
#include "Antialiasing.h"
#include "FrameChanges.h"
#include "FrameTarget.h"
#include "SceneRenderer.h"
#include "TextCache.h"
#include "UiRenderer.h"

namespace engine {
class World;
}

namespace sdlfront {

class FramePainter {
public:
    // False, with the reason, when the shaders cannot be built.
    // `kept`: where the linked programs are kept between starts (none: compiled each time).
    bool init(std::string& problem, const engine::MadeDataCache* kept = nullptr);
    bool openFont(const std::string& path, std::string& problem);
    // The next frame is drawn whole, whatever changed.
    void redrawAll() { redrawAll_ = true; }
    // Draws what changed, and `remade` from the scene below whatever changed (where something
    // drawn over the last frame, such as an overlay, sat); returns the pixels drawn again, empty
    // when nothing on screen changed. Smoothing the target cannot give falls back to none.
    PixelBox paint(engine::World& world, int width, int height, Antialiasing& mode,
                   const PixelBox& remade = {});
    // Shows the target on the default framebuffer.
    void present(int width, int height) { target_->finish(width, height); }
    // After each frame: text unused for a while is dropped.
    void endFrame() { text_.endFrame(); }

    bool ready() const { return target_ != nullptr; }
    const std::shared_ptr<AnimationDriver>& animation() const { return animation_; }
    SceneRenderer& scene() { return *scene_; }
    UiRenderer& ui() { return *ui_; }
    TextCache& text() { return text_; }
    FrameTarget& target() { return *target_; }
    const FrameTarget& target() const { return *target_; }

private:
    void updateBackdrop(const std::vector<DrawRecord>* shown);
    std::unique_ptr<FrameTarget> target_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    TextCache text_;
    std::shared_ptr<AnimationDriver> animation_ = std::make_shared<AnimationDriver>();
    // What the last frame drew, to find what the next one changes.
    std::vector<DrawRecord> lastView_, lastUi_, lastStill_;
    std::uint64_t lastViewKey_ = 0;
    // This frame's boxes of the draws over the backdrop, and of the UI's opaque quads.
    std::vector<PixelBox> over_, covered_;
    bool redrawAll_ = true;
    bool painted_ = false;  // a frame was painted: the first one takes a shorter way
};

}  // namespace sdlfront
