#pragma once
// The leaderboard board: builds one row per entry under its container, in order, with one
// blank row wherever places are skipped. Rows are only ever added: a place that has a row is
// not added again. A status line under the last row (in the first row's place on an empty
// board) says what the board waits for or why it has nothing more: loading, no scores yet, or
// the service's failure.

#include <set>
#include <vector>

#include "backend/BackendClient.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Template.h"
#include "engine/Text.h"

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
    // The status line, a child of LeaderboardParent laid out as a row (optional).
    engine::Ref<engine::Text> statusText;

    static constexpr const char* loadingText = "Loading...";
    static constexpr const char* emptyText = "No scores yet";
    static constexpr const char* failedText = "Problem Fetching leaderboard data from Server";

    // --- kept by the board ---
    std::set<int> currentRanks;
    int currentRankNum = -1;

    // Builds the rows of `list` (none: builds nothing), then hides the template; the status
    // line then says "No scores yet" while the board has no rows, and is hidden otherwise.
    void Initialize(const std::vector<backend::LeaderboardEntry>* list);
    int rowCount() const { return rows_; }

    // A request for the board is on its way.
    void ShowLoading() { showStatus(loadingText); }
    // A request for the board failed.
    void ShowFailed() { showStatus(failedText); }

private:
    void addRow(int rank, const std::string& username, int score, bool isBlank);
    void showStatus(const char* text);
    int rows_ = 0;
};

// The board both scenes show: the top places (at most 3), then the entries around the player
// (at most 10) that lie below the last of them. Entries no real board holds (negative places,
// or a place whose rank cannot be shown) are dropped.
std::vector<backend::LeaderboardEntry> mergeLeaderboards(
    const backend::LeaderboardResult& top, const backend::LeaderboardResult& aroundPlayer);

}  // namespace vantor
