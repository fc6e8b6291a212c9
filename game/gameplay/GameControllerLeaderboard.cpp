// The game end's online part: the final score goes to the leaderboard (after a login when this
// run of the app has none yet), and a second after a successful submission the board of the top
// places and the player's own is fetched. The end sequence never waits for any of it; the board
// waits for the end's messages, so the player sees the result first, and then opens with the
// result on it (loading, failed or filled, whichever it is by then).

#include <utility>

#include "engine/Guarded.h"
#include "engine/World.h"
#include "game/gameplay/GameController.h"
#include "game/online/BackendLogin.h"
#include "game/online/BoardRequests.h"
#include "game/online/LeaderboardController.h"
#include "game/online/ServerManager.h"

namespace vantor {

void GameController::submitFinalScore(int score) {
    ServerManager* manager = ServerManager::Instance(world());
    if (!manager) {
        world().log().warning("No online services: the score is not submitted");
        return;
    }
    if (manager->IsAuthenticated()) return SubmitScoreToLeaderboard(score);
    // Answers are dropped when the scene has gone (the player left before they came).
    manager->AuthenticateDevice(engine::guarded(
        *this,
        [score](GameController& gc, const auto& result) { gc.OnAuthenticate(score, result); }));
}

void GameController::OnAuthenticate(int score,
                                    const backend::Outcome<backend::LoginResult>& /*result*/) {
    ServerManager* manager = ServerManager::Instance(world());
    if (manager && manager->IsAuthenticated()) SubmitScoreToLeaderboard(score);
}

void GameController::SubmitScoreToLeaderboard(int score) {
    auto done = engine::guarded(
        *this, [](GameController& gc, const auto& result) { gc.OnScoreSend(result); });
    // Only called once the services are known to be there (submitFinalScore, OnAuthenticate).
    ServerManager::Instance(world())->SendScore(score, std::move(done));
}

void GameController::OnScoreSend(const backend::Outcome<backend::StatisticUpdateResult>& result) {
    if (!result.result) return;  // no board after a failed submission
    aroundMeResult.reset();
    leaderboardResult.reset();
    if (serverPopup) serverPopup->setActive(true);
    startRoutine(WaitThenFetchLeaderboard(1));
    boardAsked_ = true;
    if (leaderboardController) leaderboardController->ShowLoading();
    showEndBoard();
}

void GameController::showEndBoard() {
    if (boardAsked_ && endMessagesShown_ && leaderboardController)
        leaderboardController->object().setActive(true);
}

engine::Routine GameController::WaitThenFetchLeaderboard(float timeToWait) {
    co_await engine::waitSeconds(timeToWait);
    auto around = engine::guarded(
        *this, [](GameController& gc, const auto& r) { gc.OnLeaderboardAroundMeFetched(r); });
    auto top = engine::guarded(
        *this, [](GameController& gc, const auto& r) { gc.OnLeaderboardFetched(r); });
    online::requestBoards(world(), std::move(around), std::move(top));
}

void GameController::OnLeaderboardAroundMeFetched(
    const backend::Outcome<backend::LeaderboardResult>& result) {
    if (!result.result && leaderboardController) leaderboardController->ShowFailed();
    if (online::keepBoardAnswer(aroundMeResult, leaderboardResult, result, world().log()))
        DisplayLeaderboard();
}

void GameController::OnLeaderboardFetched(
    const backend::Outcome<backend::LeaderboardResult>& result) {
    if (!result.result && leaderboardController) leaderboardController->ShowFailed();
    if (online::keepBoardAnswer(leaderboardResult, aroundMeResult, result, world().log()))
        DisplayLeaderboard();
}

void GameController::DisplayLeaderboard() {
    if (!leaderboardResult || !aroundMeResult) return;
    std::vector<backend::LeaderboardEntry> merged =
        mergeLeaderboards(*leaderboardResult, *aroundMeResult);
    if (leaderboardController) leaderboardController->Initialize(&merged);
    showEndBoard();
    if (serverPopup) serverPopup->setActive(false);
}

}  // namespace vantor
