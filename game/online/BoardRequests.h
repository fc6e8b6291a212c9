#pragma once
// The two leaderboard requests a merged board is made from (`BoardFetch` sends them).

#include "backend/BackendClient.h"

namespace engine {
class World;
}  // namespace engine

namespace vantor::online {

// Asks for the places around the player and the top of the board, back to back, through the
// world's back-end client; without one, both answers are failures, delivered the same way.
void requestBoards(engine::World& world, backend::Callback<backend::LeaderboardResult> around,
                   backend::Callback<backend::LeaderboardResult> top);

}  // namespace vantor::online
