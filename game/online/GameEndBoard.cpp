#include "game/online/GameEndBoard.h"

#include <utility>

#include "engine/Guarded.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/online/LeaderboardController.h"
#include "game/online/ServerManager.h"

namespace vantor {

GameEndBoard::GameEndBoard(engine::Component& owner, engine::Ref<LeaderboardController>& board,
                           engine::Ref<engine::Object>& popup)
    : fetch(owner, BoardFetch::Scene::gameEnd, board, popup),
      owner_(owner),
      board_(board),
      popup_(popup) {
    fetch.whenFilled = [this] { showEndBoard(); };
}

// Every answer below is dropped when the owner has gone (the player left before it came); the
// part lives inside its owner, so `this` is there whenever the owner is.

void GameEndBoard::submitFinalScore(int score) {
    ServerManager* manager = ServerManager::Instance(owner_.world());
    if (!manager) {
        owner_.world().log().warning("No online services: the score is not submitted");
        return;
    }
    if (manager->IsAuthenticated()) return SubmitScoreToLeaderboard(score);
    manager->AuthenticateDevice(engine::guarded(
        owner_,
        [this, score](engine::Component&, const auto& result) { OnAuthenticate(score, result); }));
}

void GameEndBoard::OnAuthenticate(int score,
                                  const backend::Outcome<backend::LoginResult>& /*result*/) {
    ServerManager* manager = ServerManager::Instance(owner_.world());
    if (manager && manager->IsAuthenticated()) SubmitScoreToLeaderboard(score);
}

void GameEndBoard::SubmitScoreToLeaderboard(int score) {
    auto done = engine::guarded(
        owner_, [this](engine::Component&, const auto& result) { OnScoreSend(result); });
    // Only called once the services are known to be there (submitFinalScore, OnAuthenticate).
    ServerManager::Instance(owner_.world())->SendScore(score, std::move(done));
}

void GameEndBoard::OnScoreSend(const backend::Outcome<backend::StatisticUpdateResult>& result) {
    if (!result.result) return;  // no board after a failed submission
    fetch.forget();
    if (popup_) popup_->setActive(true);
    owner_.startRoutine(WaitThenFetchLeaderboard(1));
    boardAsked_ = true;
    fetch.showLoading();
    showEndBoard();
}

engine::Routine GameEndBoard::WaitThenFetchLeaderboard(float timeToWait) {
    co_await engine::waitSeconds(timeToWait);
    fetch.request();
}

void GameEndBoard::endMessagesShown() {
    endMessagesShown_ = true;
    showEndBoard();
}

void GameEndBoard::showEndBoard() {
    if (boardAsked_ && endMessagesShown_ && board_) board_->object().setActive(true);
}

}  // namespace vantor
