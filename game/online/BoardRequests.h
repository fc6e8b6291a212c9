#pragma once
// The two leaderboard answers a merged board is made from, as both scenes that show one ask for
// them and take them in: the places around the player and the top of the board.

#include <optional>

#include "backend/BackendClient.h"

namespace engine {
class Log;
class World;
}  // namespace engine

namespace vantor::online {

// Asks for the places around the player and the top of the board, back to back, through the
// world's back-end client; without one, both answers are failures, delivered the same way.
void requestBoards(engine::World& world, backend::Callback<backend::LeaderboardResult> around,
                   backend::Callback<backend::LeaderboardResult> top);

// Keeps one answer in `slot` ("LeaderBoard fetched", or "LeaderBoard fetch failed" and nothing
// kept); true when the `other` answer is there too, so the merged board can be shown.
bool keepBoardAnswer(std::optional<backend::LeaderboardResult>& slot,
                     const std::optional<backend::LeaderboardResult>& other,
                     const backend::Outcome<backend::LeaderboardResult>& outcome, engine::Log& log);

}  // namespace vantor::online
