/*
 * Sends both leaderboard requests, around the player first and then the top, through the world's
 * BackendLogin when there is one and otherwise through a temporary client that fails them.
 */
#include "game/online/BoardRequests.h"

#include "backend/UnavailableBackendClient.h"
#include "engine/World.h"
#include "game/online/BackendLogin.h"

namespace vantor::online {

void requestBoards(engine::World& world, backend::Callback<backend::LeaderboardResult> around,
                   backend::Callback<backend::LeaderboardResult> top) {
    if (BackendLogin* client = BackendLogin::Instance(world)) {
        client->RequestLeaderboardAroundMe(std::move(around));
        client->RequestLeaderboard(std::move(top));
        return;
    }
    // A world without the online services asks no service at all.
    backend::UnavailableBackendClient none(world.mainThread());
    // Both callbacks still get a failure, so a waiting board can show it instead of loading on.
    none.leaderboardAroundPlayer(BackendLogin::statisticName, BackendLogin::aroundPlayerCount,
                                 std::move(around));
    none.leaderboard(BackendLogin::statisticName, 0, BackendLogin::topCount, std::move(top));
}

}  // namespace vantor::online
