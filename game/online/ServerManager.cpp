/*
 * Passes logins and scores on to BackendLogin and keeps the one flag that says a login has
 * succeeded.
 */
#include "game/online/ServerManager.h"

#include <utility>

#include "engine/Guarded.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "game/online/BackendLogin.h"

namespace vantor {

void ServerManager::onCreate() {
    // A copy that fails to claim the instance stops here and is not kept across scenes.
    if (!claimInstance(*this)) return;
    object().keepAcrossScenes();
}

BackendLogin& ServerManager::login() {
    // Built with it, on the same object (online::buildOnlineServices).
    return *BackendLogin::Instance(world());
}

void ServerManager::AuthenticateDevice(backend::Callback<backend::LoginResult> callBack) {
    auto remember = engine::guarded(
        *this, [](ServerManager& manager, const backend::Outcome<backend::LoginResult>& outcome) {
            if (outcome.result) manager.isAuthenticated_ = true;
        });
    auto done = [remember, callBack = std::move(callBack)](
                    const backend::Outcome<backend::LoginResult>& outcome) {
        // Remembering comes first, so a callback that checks IsAuthenticated sees the new state.
        // Only the remembering is guarded by this manager's lifetime; the caller's callback is
        // called regardless and must guard its own owner.
        remember(outcome);
        if (callBack) callBack(outcome);
    };
    login().AuthenticateUser(done);
}

void ServerManager::SendScore(int score,
                              backend::Callback<backend::StatisticUpdateResult> callback) {
    login().SubmitScore(score, std::move(callback));
}

}  // namespace vantor
