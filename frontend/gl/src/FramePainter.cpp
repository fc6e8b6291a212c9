#include "FramePainter.h"

#include <algorithm>
#include <utility>

#include "engine/World.h"

namespace sdlfront {

bool FramePainter::init(std::string& problem, const engine::MadeDataCache* kept) {
    auto scene = std::make_unique<SceneRenderer>();
    auto ui = std::make_unique<UiRenderer>();
    auto target = std::make_unique<FrameTarget>();
    if (!scene->init(problem, kept) || !ui->init(problem, kept) || !target->init(problem, kept))
        return false;
    scene_ = std::move(scene);
    ui_ = std::move(ui);
    target_ = std::move(target);
    return true;
}

bool FramePainter::openFont(const std::string& path, std::string& problem) {
    return text_.open(path, problem);
}

PixelBox FramePainter::paint(engine::World& world, int w, int h, Antialiasing& mode,
                             const PixelBox& remade) {
    if (!target_->prepare(w, h, mode)) {
        mode = Antialiasing::None;
        if (!target_->prepare(w, h, mode)) return {};
    }
    scene_->prepare(world, *animation_, w, h);
    ui_->collect(world, text_, w, h, world.time().unscaledTime);
    // One UI program and one mesh program for the software renderer to make ready before the
    // first frame is shown, not one per set of features: the others from the next frame on.
    ui_->useOneProgram(!painted_);
    scene_->useOneMeshProgram(!painted_);

    const PixelBox all = PixelBox::whole(w, h);
    PixelBox viewBox = changedPixels(lastView_, scene_->records());
    PixelBox uiBox = changedPixels(lastUi_, ui_->records());
    const bool drawAll = redrawAll_ || !target_->holdsFrame() || scene_->frameKey() != lastViewKey_;
    // What the target's view holds now (the last frame's draws; from this frame's view unless
    // it is drawn whole).
    const std::vector<DrawRecord> shown = std::exchange(lastView_, scene_->records());
    lastUi_ = ui_->records();
    lastViewKey_ = scene_->frameKey();
    redrawAll_ = false;
    if (drawAll) viewBox = all;
    viewBox = viewBox.clipped(w, h);
    PixelBox frameBox = drawAll ? all : viewBox.grown(target_->reach());
    frameBox.add(uiBox);
    frameBox.add(remade);
    frameBox = frameBox.clipped(w, h);

    // The first frame draws the backdrop's picture in place, as it would be copied in: the
    // backdrop's own buffers, and the shaders that copy it, wait for the second.
    const bool underBackdrop = target_->takesBackdrop();
    const bool kept = underBackdrop && painted_ && target_->readyBackdrop();
    if (kept) updateBackdrop(drawAll ? nullptr : &shown);
    if (!viewBox.empty()) {
        target_->begin(viewBox, kept, underBackdrop && !kept);
        if (underBackdrop && !kept) scene_->drawBackdrop(viewBox);
        scene_->render(underBackdrop, viewBox);
    }
    if (!frameBox.empty()) {
        PixelBox drawn;
        for (const DrawRecord& record : scene_->records()) drawn.add(record.box);
        over_.clear();
        for (const DrawRecord& record : scene_->overBackdrop()) over_.push_back(record.box);
        ui_->coveredBoxes(covered_);
        target_->resolve(frameBox, drawn, over_, covered_);
        ui_->submit();
    }
    target_->endFrame();
    painted_ = true;
    return frameBox;
}

// Whole when what all of it depends on changed; else where the still meshes on it changed
// (outside their boxes it is made by the same draws as before). Where the view the target
// holds (`shown`, drawn from this frame's view) has only the still meshes over the background,
// it holds the backdrop's pixels, colour and depth, and they are copied from it; only where
// the other draws reach is the backdrop drawn. (The still meshes keep their order among
// themselves, and no other draw reaches there to meet them at one depth.)
void FramePainter::updateBackdrop(const std::vector<DrawRecord>* shown) {
    std::vector<DrawRecord> still = scene_->stillRecords();
    const std::uint64_t key = scene_->backdropKey();
    const int w = target_->width(), h = target_->height();
    PixelBox box = target_->holdsBackdrop(key) ? changedPixels(lastStill_, still)
                                               : PixelBox::whole(w, h);
    box = box.clipped(w, h);
    PixelBox drawn = box;
    if (shown && !box.empty()) {
        drawn = box.overlap(changedPixels(*shown, still));
        target_->backdropFromView(key, box.without(drawn));
    }
    lastStill_ = std::move(still);
    if (drawn.empty()) return;
    target_->beginBackdrop(key, drawn);
    scene_->drawBackdrop(drawn);
}

}  // namespace sdlfront
