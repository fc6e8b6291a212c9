/*
 * Plays at most one clip at a time and turns its end into a posted report to the listeners. show()
 * either refuses, reporting Failed, or builds a clip whose onEnd clears clip_ and calls report(),
 * which posts deliver() to the main-thread queue. Posted work checks alive_ before it touches the
 * provider.
 */
#include "ads/HouseVideoProvider.h"

#include <algorithm>

#include "ads/HouseVideoClip.h"
#include "engine/Object.h"
#include "engine/World.h"

namespace ads {

HouseVideoProvider::HouseVideoProvider(engine::World& world, HouseVideoSettings settings)
    : world_(world), settings_(settings) {}

HouseVideoProvider::~HouseVideoProvider() {
    *alive_ = false;
    if (HouseVideoClip* playingClip = clip_.get()) {
        // Destroying the clip would otherwise end it as Failed and call back into this provider
        // while it is being destroyed.
        playingClip->onEnd = nullptr;
        playingClip->object().destroy();
    }
}

void HouseVideoProvider::initialise(const std::string& gameId, bool testMode) {
    // A refused call changes nothing, so an earlier successful one stays in force.
    if (gameId.empty()) {
        world_.log().error("House video: no game identifier given; not initialised");
        return;
    }
    gameId_ = gameId;
    initialised_ = true;
    world_.log().info("House video: initialised for '" + gameId + "'" +
                      (testMode ? " (test mode)" : ""));
}

void HouseVideoProvider::attach(RewardedVideoListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
        listeners_.push_back(&listener);
}

void HouseVideoProvider::detach(RewardedVideoListener& listener) {
    std::erase(listeners_, &listener);
}

// The name is ignored: one clip serves every placement. The failing mode can still answer true, so
// the game gets as far as show().
bool HouseVideoProvider::isReady(const std::string& /*placement*/) const {
    return initialised_ && settings_.mode != HouseVideoMode::neverReady && !playing();
}

bool HouseVideoProvider::playing() const {
    return clip_ && !clip_->ended();
}

HouseVideoClip* HouseVideoProvider::clip() const {
    return playing() ? clip_.get() : nullptr;
}

void HouseVideoProvider::show(const std::string& placement) {
    const char* refusal = nullptr;
    if (!initialised_)
        refusal = "not initialised";
    else if (settings_.mode == HouseVideoMode::fails)
        refusal = "set to fail";
    else if (settings_.mode == HouseVideoMode::neverReady)
        refusal = "no video is ready";
    else if (playing())
        refusal = "a video is already playing";
    if (refusal) {
        world_.log().warning("House video: '" + placement + "' not shown: " + refusal);
        // A refused video has a result too, so a game waiting for one is answered; a clip already
        // playing goes on and reports later for its own placement.
        report(placement, ShowResult::Failed);
        return;
    }
    HouseVideoClip& clip = HouseVideoClip::build(world_, settings_.sortOrder, settings_.clipSeconds,
                                                 settings_.skipAfterSeconds);
    // Holds its own copy of the placement, as the caller's string may be gone when the clip ends.
    clip.onEnd = [this, placement](ShowResult result) {
        clip_.reset();
        report(placement, result);
    };
    clip_ = engine::Ref<HouseVideoClip>(&clip);
    std::weak_ptr<bool> alive = alive_;
    world_.mainThread().post([this, alive, placement] {
        if (auto a = alive.lock(); a && *a) started(placement);
    });
}

void HouseVideoProvider::report(const std::string& placement, ShowResult result) {
    std::weak_ptr<bool> alive = alive_;
    world_.mainThread().post([this, alive, placement, result] {
        if (auto a = alive.lock(); a && *a) deliver(placement, result);
    });
}

void HouseVideoProvider::started(const std::string& placement) {
    // A copy, because a listener may attach or detach during its call and change listeners_; one
    // attached meanwhile is not in the copy and misses this call.
    std::vector<RewardedVideoListener*> snapshot = listeners_;
    for (RewardedVideoListener* listener : snapshot)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            listener->onVideoStarted(placement);
}

void HouseVideoProvider::deliver(const std::string& placement, ShowResult result) {
    // A listener may remove itself or another one while it hears the result: only those still
    // registered at their turn hear it.
    std::vector<RewardedVideoListener*> snapshot = listeners_;
    for (RewardedVideoListener* listener : snapshot)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            listener->onVideoFinished(placement, result);
}

}  // namespace ads
