/*
 * Registers the game's own scenes, then the shell scenes, whose ShellSettings is filled here from
 * the parsed options and from the caller's two services, passed on as plain pointers that the
 * caller goes on owning.
 */
#include "AppScenes.h"

#include "engine/World.h"
#include "game/assets/Sprites.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/ShellScenes.h"
#include "game/shell/ShellSettings.h"

namespace vantor::app {

void registerAppScenes(engine::World& world, const Options& options,
                       ads::RewardedVideoService* videos, backend::BackendClient* online) {
    registerScenes(world);
    ShellSettings shell;
    shell.privacyPolicyUrl = options.privacyUrl;
    shell.rewardedVideos = videos;
    shell.rewardedVideoGameId = options.videoGameId;
    shell.backendClient = online;
    registerShellScenes(world, shell);
}

std::string fontPath() {
    return assets::fontPath();
}

}  // namespace vantor::app
