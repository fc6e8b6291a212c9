#pragma once
// The built-in rewarded-video provider: it plays a house video of our own, a full-screen clip
// made of engine UI objects in the world (so every front end that draws the UI shows it and
// every runner that steps the world plays it). The clip runs on real time, survives scene
// changes while it plays, counts down to its end and offers "Skip" after a few seconds.
//
// Results reach every registered listener through the world's main-thread queue, that is at
// the start of a later frame, never from inside show(). A setting makes every video fail or
// every placement unready, so the game's notices for those cases can be seen and tested.

#include <memory>
#include <string>
#include <vector>

#include "ads/RewardedVideoService.h"
#include "engine/Ref.h"

namespace engine {
class World;
}

namespace ads {

class HouseVideoClip;

enum class HouseVideoMode {
    plays,       // ready once initialised; a shown video plays and finishes or is skipped
    fails,       // ready once initialised, but every shown video reports failed at once
    neverReady,  // no placement is ever ready; a video shown anyway reports failed
};

struct HouseVideoSettings {
    HouseVideoMode mode = HouseVideoMode::plays;
    float clipSeconds = 15;
    float skipAfterSeconds = 5;
    // Above every canvas of the game.
    int sortOrder = 1000;
};

class HouseVideoProvider : public RewardedVideoService {
public:
    // `world` must outlive the provider.
    explicit HouseVideoProvider(engine::World& world, HouseVideoSettings settings = {});
    ~HouseVideoProvider() override;
    HouseVideoProvider(const HouseVideoProvider&) = delete;
    HouseVideoProvider& operator=(const HouseVideoProvider&) = delete;

    // An empty game identifier is refused (logged); the provider stays uninitialised.
    void initialise(const std::string& gameId, bool testMode) override;
    bool isInitialised() const override { return initialised_; }
    // Initialised, in the playing mode and no clip already showing.
    bool isReady(const std::string& placement) const override;
    void show(const std::string& placement) override;

    const std::string& gameId() const { return gameId_; }
    const HouseVideoSettings& settings() const { return settings_; }
    // Whether a clip is on screen.
    bool playing() const;
    // The clip on screen, or nullptr.
    HouseVideoClip* clip() const;

protected:
    void attach(RewardedVideoListener& listener) override;
    void detach(RewardedVideoListener& listener) override;

private:
    // Hands the result to the listeners registered when it is delivered (next frame).
    void report(const std::string& placement, ShowResult result);
    void deliver(const std::string& placement, ShowResult result);
    void started(const std::string& placement);

    engine::World& world_;
    HouseVideoSettings settings_;
    bool initialised_ = false;
    std::string gameId_;
    std::vector<RewardedVideoListener*> listeners_;
    engine::Ref<HouseVideoClip> clip_;
    // Read by work posted to the queue, which may run after the provider is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ads
