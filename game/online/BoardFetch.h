#pragma once
// The leaderboard as a scene fetches and shows it: both requests (the places around the player,
// then the top of the board), each answer kept as it comes, and the scene's board filled with
// the merge of the two once both are in. The board says "Loading..." while it waits and the
// service's failure when an answer fails. The title and the game end each hold one; they differ
// only in where the message box goes (see `Scene`).

#include <functional>
#include <optional>

#include "backend/BackendClient.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"

namespace vantor {

class LeaderboardController;

class BoardFetch {
public:
    enum class Scene {
        // Every answer hides the message box; the filled board shows itself.
        title,
        // The message box stays up until the board is filled (a failure leaves it up); the
        // board is shown by its owner (`whenFilled`).
        gameEnd,
    };

    // `board` and `popup` are the owner's scene-set fields; answers reach this fetch only while
    // `owner` (which holds it) exists.
    BoardFetch(engine::Component& owner, Scene scene, engine::Ref<LeaderboardController>& board,
               engine::Ref<engine::Object>& popup)
        : owner_(owner), scene_(scene), board_(board), popup_(popup) {}
    BoardFetch(const BoardFetch&) = delete;
    BoardFetch& operator=(const BoardFetch&) = delete;

    // The last answers of the two requests.
    std::optional<backend::LeaderboardResult> aroundMeResult;
    std::optional<backend::LeaderboardResult> leaderboardResult;
    // The game end's: runs once the board has been filled.
    std::function<void()> whenFilled;

    // Sends both requests; the board says it is loading until the answers are in.
    void request();
    // Drops both kept answers (the game end fetches afresh).
    void forget();
    void showLoading();
    void OnLeaderboardAroundMeFetched(const backend::Outcome<backend::LeaderboardResult>& result);
    void OnLeaderboardFetched(const backend::Outcome<backend::LeaderboardResult>& result);
    // Merges the two answers into the board once both are there.
    void DisplayLeaderboard();

private:
    void take(std::optional<backend::LeaderboardResult>& slot,
              const std::optional<backend::LeaderboardResult>& other,
              const backend::Outcome<backend::LeaderboardResult>& outcome);
    void showPopup(bool shown);

    engine::Component& owner_;
    Scene scene_;
    engine::Ref<LeaderboardController>& board_;
    engine::Ref<engine::Object>& popup_;
};

}  // namespace vantor
