/*
 * Meters video presses and pays out for finished videos. A press enters ShowRewardedAd, which must
 * get a place from spendOneOfTheWindow before the service is asked to play; the outcome comes back
 * through onVideoFinished and ends in HandleShowResult, which shows a notice and credits gold. The
 * window's start and count live in the preferences, not in the component, so they outlast it.
 */
#include "game/economy/playRewardedVideo.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "game/data/PrefKeys.h"
#include "game/data/SavedData.h"
#include "game/data/StoredInstant.h"
#include "game/economy/storeController.h"

namespace vantor {

namespace {

void hide(const engine::Ref<engine::Object>& notice) {
    if (notice) notice->setActive(false);
}

void show(const engine::Ref<engine::Object>& notice) {
    if (notice) notice->setActive(true);
}

}  // namespace

void playRewardedVideo::onStart() {
    hide(successfulMSG);
    hide(unsuccessfulMSG);
    hide(skippedMSG);
    if (!service) return;
    listening_ = service->addListener(*this);
    if (!service->isInitialised()) service->initialise(gameId, false);
}

void playRewardedVideo::onDestroy() {
    // Ending the subscription here keeps the service, which the program owns, from calling into a
    // destroyed listener.
    listening_.reset();
}

bool playRewardedVideo::spendOneOfTheWindow() {
    engine::PreferenceStore& prefs = world().prefs();
    engine::UtcTime now = world().wallClock().now();
    // The press that opens a window is itself counted, so the count starts at 1, not 0.
    auto openWindow = [&] {
        prefs.setString(keys::lastVidWatchTime, storedInstant::format(now));
        prefs.setInt(keys::NumVids, 1);
        return true;
    };
    std::string stored = prefs.getString(keys::lastVidWatchTime);
    if (stored.empty()) return openWindow();
    std::optional<engine::UtcTime> start = storedInstant::parse(stored);
    if (!start) {
        world().log().warning("Saved video window start \"" + stored +
                              "\" is not an instant; a new window starts");
        return openWindow();
    }
    double elapsed = storedInstant::daysBetween(*start, now);
    // Exactly 24 hours already counts as a new window: a start at noon gives 1.0 at noon the next
    // day.
    if (elapsed >= 1.0) return openWindow();
    if (elapsed < 0) {
        // A start after now (the device's clock was wrong then or is set back now) would shut
        // the videos out until that instant: the window's start moves to now. Its count stays,
        // so setting the clock back never buys more videos.
        world().log().warning("Saved video window start \"" + stored +
                              "\" lies in the future; the window starts now and keeps its count");
        prefs.setString(keys::lastVidWatchTime, storedInstant::format(now));
    }
    int count = savedData::readInt(prefs, keys::NumVids);
    // With 4 counted, the press is allowed and 5 is stored; the next press reads 5 and is refused
    // without raising the count.
    if (count >= NUM_VIDEOS) return false;
    prefs.setInt(keys::NumVids, count + 1);
    return true;
}

void playRewardedVideo::ShowRewardedAd() {
    if (!spendOneOfTheWindow()) {
        HandleShowResult(ads::ShowResult::Failed);
        return;
    }
    if (!service) {
        HandleShowResult(ads::ShowResult::Failed);
        return;
    }
    if (!service->isReady(RewardedPlacementId)) {
        world().log().warning(std::string("Ads not ready for placement '") + RewardedPlacementId +
                              "'");
        return;
    }
    service->show(RewardedPlacementId);
}

void playRewardedVideo::HandleShowResult(ads::ShowResult result) {
    switch (result) {
        case ads::ShowResult::Failed:
            show(unsuccessfulMSG);
            world().log().error("The ad failed to be shown.");
            return;
        case ads::ShowResult::Skipped:
            show(skippedMSG);
            world().log().info("The ad was skipped before reaching the end.");
            return;
        case ads::ShowResult::Finished:
            show(successfulMSG);
            world().log().info("The ad was successfully shown.");
            // The gold goes into the preferences first, because ResetPrismGoldCounts saves them
            // and rereads the balance for its label. With 1200 gold saved, the balance becomes
            // 1700.
            savedData::addInt(world().prefs(), keys::gold, goldPerVideo);
            if (store)
                store->ResetPrismGoldCounts();
            else
                world().prefs().save();
            return;
    }
    // Reached only by a result outside the three cases above; it pays nothing and shows no notice.
    world().log().info("Ad finished but idk what happened");
}

void playRewardedVideo::onVideoFinished(const std::string& /*placement*/, ads::ShowResult result) {
    HandleShowResult(result);
}

}  // namespace vantor
