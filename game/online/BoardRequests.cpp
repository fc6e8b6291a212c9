#include "game/online/BoardRequests.h"

#include "backend/UnavailableBackendClient.h"
#include "engine/Log.h"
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
    none.leaderboardAroundPlayer(BackendLogin::statisticName, BackendLogin::aroundPlayerCount,
                                 std::move(around));
    none.leaderboard(BackendLogin::statisticName, 0, BackendLogin::topCount, std::move(top));
}

bool keepBoardAnswer(std::optional<backend::LeaderboardResult>& slot,
                     const std::optional<backend::LeaderboardResult>& other,
                     const backend::Outcome<backend::LeaderboardResult>& outcome,
                     engine::Log& log) {
    slot = outcome.result;
    if (!outcome.result) {
        log.error("LeaderBoard fetch failed");
        return false;
    }
    log.info("LeaderBoard fetched");
    return other.has_value();
}

}  // namespace vantor::online
