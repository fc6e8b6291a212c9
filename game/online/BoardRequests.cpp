#include "game/online/BoardRequests.h"

#include "backend/Endpoints.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/online/BackendLogin.h"
#include "game/online/OfflineFailure.h"

namespace vantor::online {

void requestBoards(engine::World& world, backend::Callback<backend::LeaderboardResult> around,
                   backend::Callback<backend::LeaderboardResult> top) {
    if (BackendLogin* client = BackendLogin::Instance(world)) {
        client->RequestLeaderboardAroundMe(std::move(around));
        client->RequestLeaderboard(std::move(top));
        return;
    }
    failSoon<backend::LeaderboardResult>(world, backend::api::aroundMePath(BackendLogin::statisticName), std::move(around));
    failSoon<backend::LeaderboardResult>(world, backend::api::leaderboardPath(BackendLogin::statisticName), std::move(top));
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
