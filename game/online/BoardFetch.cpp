/*
 * Collects two leaderboard answers and fills the scene's board once both are kept. Both callbacks
 * end in take, which stores its own answer and looks at the other slot, so the answers may come in
 * either order and the later one triggers the merge.
 */
#include "game/online/BoardFetch.h"

#include <vector>

#include "engine/Guarded.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/online/BoardRequests.h"
#include "game/online/LeaderboardController.h"

namespace vantor {

// Kept answers are not cleared here: with an old one still in the other slot, the first new answer
// fills the board at once, so call forget first for a fresh pair.
void BoardFetch::request() {
    // The fetch lives inside its owner: while the owner is there, so is this.
    auto around = engine::guarded(owner_, [this](engine::Component&, const auto& result) {
        OnLeaderboardAroundMeFetched(result);
    });
    auto top = engine::guarded(
        owner_, [this](engine::Component&, const auto& result) { OnLeaderboardFetched(result); });
    online::requestBoards(owner_.world(), std::move(around), std::move(top));
}

void BoardFetch::forget() {
    aroundMeResult.reset();
    leaderboardResult.reset();
}

void BoardFetch::showLoading() {
    if (board_) board_->ShowLoading();
}

void BoardFetch::OnLeaderboardAroundMeFetched(
    const backend::Outcome<backend::LeaderboardResult>& result) {
    take(aroundMeResult, leaderboardResult, result);
}

void BoardFetch::OnLeaderboardFetched(const backend::Outcome<backend::LeaderboardResult>& result) {
    take(leaderboardResult, aroundMeResult, result);
}

void BoardFetch::take(std::optional<backend::LeaderboardResult>& slot,
                      const std::optional<backend::LeaderboardResult>& other,
                      const backend::Outcome<backend::LeaderboardResult>& outcome) {
    if (scene_ == Scene::title) showPopup(false);
    // A failed outcome has no result, so this also empties the slot and an old answer cannot be
    // merged later.
    slot = outcome.result;
    engine::Log& log = owner_.world().log();
    if (!outcome.result) {
        if (board_) board_->ShowFailed();
        log.error("LeaderBoard fetch failed");
        return;
    }
    log.info("LeaderBoard fetched");
    if (other) DisplayLeaderboard();
}

void BoardFetch::DisplayLeaderboard() {
    if (!leaderboardResult || !aroundMeResult) return;
    std::vector<backend::LeaderboardEntry> merged =
        mergeLeaderboards(*leaderboardResult, *aroundMeResult);
    if (scene_ == Scene::title) {
        if (!board_) return;
        board_->object().setActive(true);
        board_->Initialize(&merged);
        return;
    }
    // Unlike the title, the game end goes on without a board: whenFilled still runs if set, and
    // the message box is hidden.
    if (board_) board_->Initialize(&merged);
    if (whenFilled) whenFilled();
    showPopup(false);
}

void BoardFetch::showPopup(bool shown) {
    if (popup_) popup_->setActive(shown);
}

}  // namespace vantor
