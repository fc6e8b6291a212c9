#pragma once
// The rewarded-video service as the game sees it: initialise it with the game's identifier, ask
// whether a placement is ready, show it, and hear the result (failed, skipped or finished)
// through a listener, always on the main thread. Providers plug in behind this interface: the
// built-in one plays a house video; an advertising network would be another.

#include <memory>
#include <string>

#include "engine/Subscription.h"

namespace ads {

enum class ShowResult { Failed, Skipped, Finished };

class RewardedVideoListener {
public:
    virtual ~RewardedVideoListener() = default;
    virtual void onPlacementReady(const std::string& /*placement*/) {}
    virtual void onVideoStarted(const std::string& /*placement*/) {}
    virtual void onVideoError(const std::string& /*message*/) {}
    // The video shown for `placement` has ended with `result`.
    virtual void onVideoFinished(const std::string& placement, ShowResult result) = 0;
};

class RewardedVideoService {
public:
    RewardedVideoService() = default;
    RewardedVideoService(const RewardedVideoService&) = delete;
    RewardedVideoService& operator=(const RewardedVideoService&) = delete;
    virtual ~RewardedVideoService() = default;
    virtual void initialise(const std::string& gameId, bool testMode) = 0;
    virtual bool isInitialised() const = 0;
    // The listener stays registered until the returned handle goes; keep the handle no longer
    // than the listener. The service may go first: the handle then has nothing to remove.
    engine::Subscription addListener(RewardedVideoListener& listener) {
        attach(listener);
        std::weak_ptr<RewardedVideoService*> service = self_;
        return engine::Subscription([service, listener = &listener] {
            if (auto alive = service.lock()) (*alive)->detach(*listener);
        });
    }
    virtual bool isReady(const std::string& placement) const = 0;
    // Shows the placement; the result reaches every listener later, on the main thread.
    virtual void show(const std::string& placement) = 0;

protected:
    // A provider's own list; a listener attached twice is still heard once.
    virtual void attach(RewardedVideoListener& listener) = 0;
    virtual void detach(RewardedVideoListener& listener) = 0;

private:
    // Expires with the service, so that handles outliving it do nothing.
    std::shared_ptr<RewardedVideoService*> self_ = std::make_shared<RewardedVideoService*>(this);
};

}  // namespace ads
