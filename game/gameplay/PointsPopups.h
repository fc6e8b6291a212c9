#pragma once
// Display only: a short "+50" (or "+100", doubled while double points runs) that rises and
// fades over the block where it was just coloured. It hears the controller's "block_coloured"
// events and reuses a few labels of the game's canvas, the oldest first.

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Text.h"

namespace vantor {

class GameController;

class PointsPopups : public engine::Component {
public:
    // --- set by the scene ---
    engine::Ref<GameController> controller;
    // Hidden labels on a screen-filling canvas, anchored at its bottom left corner.
    std::vector<engine::Ref<engine::Text>> labels;
    float seconds = 0.8f;  // how long one shows
    float rise = 110;      // canvas units it climbs meanwhile

    // Shows `points` over block `blockNumber`.
    void show(int blockNumber, int points);

protected:
    void onStart() override;
    void onFrame() override;

private:
    struct Shown {
        float age = 0;
        engine::Vec2 from{};
    };
    std::vector<Shown> shown_;
    std::size_t next_ = 0;
};

}  // namespace vantor
