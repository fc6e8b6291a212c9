#include "game/shell/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/Object.h"
#include "engine/UiRect.h"
#include "engine/World.h"

namespace vantor {

namespace {

float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

int VideoPlayer::addEndListener(std::function<void()> listener) {
    listeners_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
}

void VideoPlayer::removeEndListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void VideoPlayer::onStart() {
    if (engine::Image* image = logo.get())
        if (auto* rect = image->get<engine::UiRect>()) logoSize_ = rect->size;
    animate(0);
}

void VideoPlayer::onFrame() {
    if (finished_) return;
    elapsed_ += world().time().unscaledDeltaTime;
    animate(std::min(elapsed_ / std::max(length, 0.001f), 1.0f));
    if (elapsed_ >= length) finish();
}

// t runs 0..1 over the clip: the logo grows in over the first quarter with a small overshoot,
// holds, and everything fades out over the last fifth.
void VideoPlayer::animate(float t) {
    float grow = smooth(t / 0.25f);
    float overshoot = 1 + 0.08f * std::sin(std::clamp(t / 0.35f, 0.0f, 1.0f) * 3.14159f);
    float fadeOut = 1 - smooth((t - 0.8f) / 0.2f);
    if (engine::Image* image = logo.get()) {
        if (auto* rect = image->get<engine::UiRect>()) {
            float s = 0.3f + 0.7f * grow * overshoot;
            rect->size = logoSize_ * s;
        }
        image->color.a = grow * fadeOut;
    }
    if (engine::Text* text = caption.get()) text->color.a = smooth((t - 0.3f) / 0.2f) * fadeOut;
    if (engine::Image* back = backdrop.get()) {
        float pulse = 0.5f + 0.5f * std::sin(t * 6.2832f * 1.5f);
        back->color.a = (0.25f + 0.2f * pulse) * fadeOut;
    }
}

void VideoPlayer::finish() {
    finished_ = true;
    // A copy: a listener may load a scene or remove itself.
    auto listeners = listeners_;
    for (auto& [id, listener] : listeners)
        if (listener) listener();
}

}  // namespace vantor
