#pragma once
// The store's video button: at most five videos may be started in a window of 24 hours that
// opens with its first video; each finished video pays 500 gold. The videos come from the
// program's rewarded-video service; without one every video reports failed.

#include <string>

#include "ads/RewardedVideoService.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Subscription.h"

namespace vantor {

class storeController;

class playRewardedVideo : public engine::Component, public ads::RewardedVideoListener {
public:
    static constexpr const char* RewardedPlacementId = "rewardedVideo";
    static constexpr int NUM_VIDEOS = 5;
    static constexpr int goldPerVideo = 500;

    // Set by the scene.
    engine::Ref<engine::Object> successfulMSG, unsuccessfulMSG, skippedMSG;
    engine::Ref<storeController> store;
    ads::RewardedVideoService* service = nullptr;  // owned by the program; may be none
    std::string gameId;                            // the game's identifier at the service

    void ShowRewardedAd();
    void HandleShowResult(ads::ShowResult result);

    void onVideoFinished(const std::string& placement, ads::ShowResult result) override;

protected:
    void onStart() override;
    void onDestroy() override;

private:
    // Counts the press against the window; false when the window's five are used up.
    bool spendOneOfTheWindow();

    engine::Subscription listening_;  // to the service's results, ending with this component
};

}  // namespace vantor
