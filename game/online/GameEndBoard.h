#pragma once
// The game end's online part: the final score goes to the leaderboard (after a login when this
// run of the app has none yet), and a second after a successful submission the board of the top
// places and the player's own is fetched. The end sequence never waits for any of it; the board
// waits for the end's messages, so the player sees the result first, and then opens with the
// result on it (loading, failed or filled, whichever it is by then).

#include "backend/BackendClient.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "game/online/BoardFetch.h"

namespace vantor {

class LeaderboardController;

class GameEndBoard {
public:
    // `board` and `popup` are the owner's scene-set fields; answers reach this part only while
    // `owner` (which holds it) exists.
    GameEndBoard(engine::Component& owner, engine::Ref<LeaderboardController>& board,
                 engine::Ref<engine::Object>& popup);
    GameEndBoard(const GameEndBoard&) = delete;
    GameEndBoard& operator=(const GameEndBoard&) = delete;

    BoardFetch fetch;

    // Submits, logging in first when this run has not.
    void submitFinalScore(int score);
    void SubmitScoreToLeaderboard(int score);
    void OnAuthenticate(int score, const backend::Outcome<backend::LoginResult>& result);
    void OnScoreSend(const backend::Outcome<backend::StatisticUpdateResult>& result);
    engine::Routine WaitThenFetchLeaderboard(float timeToWait);
    // The end's messages are all shown: the board opens now if it was asked for.
    void endMessagesShown();

private:
    // The board opens once the end's messages have been shown and a submission succeeded.
    void showEndBoard();

    engine::Component& owner_;
    engine::Ref<LeaderboardController>& board_;
    engine::Ref<engine::Object>& popup_;
    bool boardAsked_ = false;  // a submission succeeded: the board is on its way
    bool endMessagesShown_ = false;
};

}  // namespace vantor
