#pragma once
// Plays the splash clip: a short animation drawn from UI elements of the scene (the logo swells
// in, holds and fades out over a pulsing backdrop) that stands in for a video. It runs in real
// time, so a time scale left at 0 cannot stall it, and tells its end listeners once it has
// played to its end.

#include <functional>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Text.h"

namespace vantor {

class VideoPlayer : public engine::Component {
public:
    float length = 2.5f;  // seconds of real time
    // What the clip animates (set by the scene; each may be empty).
    engine::Ref<engine::Image> logo;
    engine::Ref<engine::Image> backdrop;
    engine::Ref<engine::Text> caption;

    // The end-of-video event. Returns an id for removeEndListener.
    int addEndListener(std::function<void()> listener);
    void removeEndListener(int id);
    float elapsed() const { return elapsed_; }
    bool finished() const { return finished_; }

protected:
    void onStart() override;
    void onFrame() override;

private:
    void animate(float t);
    void finish();

    engine::Vec2 logoSize_{};  // the logo's full size, as the scene made it
    float elapsed_ = 0;
    bool finished_ = false;
    int nextId_ = 1;
    std::vector<std::pair<int, std::function<void()>>> listeners_;
};

}  // namespace vantor
