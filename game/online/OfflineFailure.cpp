/*
 * Sends the request around the player first and the one for the top second; with no client,
 * failSoon queues a failure for each given callback in that same order.
 */
#include "game/online/OfflineFailure.h"

#include "game/online/BackendLogin.h"

namespace vantor::online {

void requestBoards(engine::World& world, backend::Callback<backend::LeaderboardResult> around,
                   backend::Callback<backend::LeaderboardResult> top) {
    if (BackendLogin* client = BackendLogin::Instance(world)) {
        client->RequestLeaderboardAroundMe(std::move(around));
        client->RequestLeaderboard(std::move(top));
        return;
    }
    failSoon<backend::LeaderboardResult>(world, "/v1/leaderboard/around-player", std::move(around));
    failSoon<backend::LeaderboardResult>(world, "/v1/leaderboard", std::move(top));
}

}  // namespace vantor::online
