#include "game/online/ServerManager.h"

#include <utility>

#include "backend/Endpoints.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "game/online/BackendLogin.h"
#include "game/online/OfflineFailure.h"

namespace vantor {

void ServerManager::onCreate() {
    if (!claimInstance(*this)) return;
    object().keepAcrossScenes();
}

void ServerManager::AuthenticateDevice(backend::Callback<backend::LoginResult> callBack) {
    engine::Ref<ServerManager> self = this;
    auto done = [self, callBack = std::move(callBack)](
                    const backend::Outcome<backend::LoginResult>& outcome) {
        if (outcome.result && self) self->isAuthenticated_ = true;
        if (callBack) callBack(outcome);
    };
    BackendLogin* client = BackendLogin::Instance(world());
    if (!client) return online::failSoon<backend::LoginResult>(world(), backend::api::kLoginPath, done);
    client->AuthenticateUser(done);
}

void ServerManager::SendScore(int score,
                              backend::Callback<backend::StatisticUpdateResult> callback) {
    BackendLogin* client = BackendLogin::Instance(world());
    if (!client)
        return online::failSoon<backend::StatisticUpdateResult>(world(), backend::api::kStatisticsPath,
                                                                std::move(callback));
    client->SubmitScore(score, std::move(callback));
}

}  // namespace vantor
