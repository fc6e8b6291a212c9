#include "AppScenes.h"

#include "engine/World.h"
#include "game/assets/Sprites.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/ShellScenes.h"
#include "game/shell/ShellSettings.h"

namespace vantor::app {

void registerAppScenes(engine::World& world, const Options& options,
                       ads::RewardedVideoService* videos) {
    registerScenes(world);
    ShellSettings shell;
    shell.privacyPolicyUrl = options.privacyUrl;
    shell.rewardedVideos = videos;
    shell.rewardedVideoGameId = options.videoGameId;
    // The online client goes here: an HTTP client of options.backendUrl when one is given, else
    // the in-process service on its file in the data folder, owned by the program like the
    // videos. Until the transports exist the client stays null and the game plays offline.
    shell.backendClient = nullptr;
    registerShellScenes(world, shell);
}

std::string fontPath() {
    return assets::fontPath();
}

}  // namespace vantor::app
