#include "FramePainter.h"

#include <algorithm>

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
    lastView_ = scene_->records();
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
    if (kept) updateBackdrop();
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
// (outside their boxes it is made by the same draws as before).
void FramePainter::updateBackdrop() {
    std::vector<DrawRecord> still = scene_->stillRecords();
    const std::uint64_t key = scene_->backdropKey();
    PixelBox box = target_->holdsBackdrop(key)
                       ? changedPixels(lastStill_, still)
                       : PixelBox::whole(target_->width(), target_->height());
    box = box.clipped(target_->width(), target_->height());
    lastStill_ = std::move(still);
    if (box.empty()) return;
    target_->beginBackdrop(key, box);
    scene_->drawBackdrop(box);
}

}  // namespace sdlfront
