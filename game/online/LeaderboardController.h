#pragma once
// The leaderboard board: builds one row per entry under its container, in order, with one
// blank row wherever places are skipped. Rows are only ever added: a place that has a row is
// not added again.

#include <set>
#include <vector>

#include "backend/BackendClient.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Template.h"

namespace vantor {

class LeaderboardController : public engine::Component {
public:
    // --- set by the scene ---
    // The row shown in the scene until the board is built; hidden by Initialize.
    engine::Ref<engine::Object> LeaderboardItemTemplate;
    // Builds a copy of that row (a LeaderboardTableItem on a UI rectangle).
    engine::TemplateRef rowTemplate;
    // Where the rows go, top to bottom, each `rowHeight` canvas units below the last.
    engine::Ref<engine::Object> LeaderboardParent;
    float rowHeight = 90;

    // --- kept by the board ---
    std::set<int> currentRanks;
    int currentRankNum = -1;

    // Builds the rows of `list` (none: builds nothing), then hides the template.
    void Initialize(const std::vector<backend::LeaderboardEntry>* list);
    int rowCount() const { return rows_; }

private:
    void addRow(int rank, const std::string& username, int score, bool isBlank);
    int rows_ = 0;
};

// The board both scenes show: the top places (at most 3), then the entries around the player
// (at most 10) that lie below the last of them. Entries no real board holds (negative places,
// or a place whose rank cannot be shown) are dropped.
std::vector<backend::LeaderboardEntry> mergeLeaderboards(
    const backend::LeaderboardResult& top, const backend::LeaderboardResult& aroundPlayer);

}  // namespace vantor
