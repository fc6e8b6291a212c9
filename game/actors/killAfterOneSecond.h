#pragma once
// Removes its object 2 seconds of game time after it was created (short-lived effects).

#include "engine/Component.h"

namespace vantor {

class killAfterOneSecond : public engine::Component {
public:
    static constexpr float kLifetime = 2;
    float killTime = 0;  // game time at which the object goes

protected:
    void onCreate() override;
    void onFrame() override;
};

}  // namespace vantor
