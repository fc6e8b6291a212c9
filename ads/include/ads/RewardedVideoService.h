#pragma once
// The rewarded-video service as the game sees it: initialise it with the game's identifier, ask
// whether a placement is ready, show it, and hear the result (failed, skipped or finished)
// through a listener, always on the main thread. Providers plug in behind this interface: the
// built-in one plays a house video; an advertising network would be another.

#include <string>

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
    virtual ~RewardedVideoService() = default;
    virtual void initialise(const std::string& gameId, bool testMode) = 0;
    virtual bool isInitialised() const = 0;
    // A listener stays registered until removed; remove it before it is destroyed.
    virtual void addListener(RewardedVideoListener& listener) = 0;
    virtual void removeListener(RewardedVideoListener& listener) = 0;
    virtual bool isReady(const std::string& placement) const = 0;
    // Shows the placement; the result reaches every listener later, on the main thread.
    virtual void show(const std::string& placement) = 0;
};

}  // namespace ads
