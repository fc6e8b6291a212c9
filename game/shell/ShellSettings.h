#pragma once
// Settings of the app shell that are not part of the game's rules; the app fills them from its
// options, and the defaults work with nothing configured.

#include <string>

namespace ads {
class RewardedVideoService;
}
namespace backend {
class BackendClient;
}

namespace vantor {

inline constexpr const char* kDefaultPrivacyPolicyUrl = "https://vantor.example/privacy";

struct ShellSettings {
    // The privacy-policy page, a secure web address.
    std::string privacyPolicyUrl = kDefaultPrivacyPolicyUrl;
    // Length of the splash clip, in real seconds.
    float splashSeconds = 2.5f;
    // The rewarded-video service the store's video button uses, owned by the program and
    // outliving every scene; none: every video reports failed.
    ads::RewardedVideoService* rewardedVideos = nullptr;
    // The online service's client, owned by the program and outliving every scene; none: every
    // online call fails at once (the game plays on offline).
    backend::BackendClient* backendClient = nullptr;
    // The game's identifier at the rewarded-video service.
    std::string rewardedVideoGameId = "vantor-house";
};

}  // namespace vantor
