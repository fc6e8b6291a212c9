/*
 * Merges two service answers into one ordered list and turns such a list into rows.
 * mergeLeaderboards is a free function that keeps the top places and appends those around the
 * player that lie below them. Initialize then walks the list, skips places already shown, and
 * calls addRow for each remaining entry and for each gap. rows_ counts the rows built, blank ones
 * included, and sets the height of both the next row and the status line.
 */
#include "game/online/LeaderboardController.h"

#include <climits>

#include "engine/UiRect.h"
#include "engine/World.h"
#include "game/online/BackendLogin.h"
#include "game/online/LeaderboardTableItem.h"

namespace vantor {

namespace {

// Positions count from zero and are shown as position + 1, so INT_MAX is excluded because adding
// one would overflow.
bool showable(const backend::LeaderboardEntry& entry) {
    return entry.position >= 0 && entry.position < INT_MAX;
}

}  // namespace

std::vector<backend::LeaderboardEntry> mergeLeaderboards(
    const backend::LeaderboardResult& top, const backend::LeaderboardResult& aroundPlayer) {
    std::vector<backend::LeaderboardEntry> merged;
    for (const auto& entry : top.leaderboard) {
        if (int(merged.size()) == BackendLogin::topCount) break;
        if (showable(entry)) merged.push_back(entry);
    }
    // With no top places at all there is no cut-off: the places around the player all show.
    const bool hasCutOff = !merged.empty();
    // With top positions 0, 1, 2 the cut-off is 2, so places 1 to 5 around the player add just 3,
    // 4 and 5.
    const int cutOff = hasCutOff ? merged.back().position : 0;
    int taken = 0;
    for (const auto& entry : aroundPlayer.leaderboard) {
        // Counts entries looked at, dropped ones too, whereas the top loop's limit counts entries
        // kept.
        if (taken++ == BackendLogin::aroundPlayerCount) break;
        if (showable(entry) && (!hasCutOff || entry.position > cutOff)) merged.push_back(entry);
    }
    return merged;
}

void LeaderboardController::Initialize(const std::vector<backend::LeaderboardEntry>* list) {
    if (list) {
        for (const backend::LeaderboardEntry& entry : *list) {
            if (currentRanks.count(entry.position)) continue;
            // After position 2, position 7 differs by 5 and gets one blank row first, while
            // position 3 differs by 1 and gets none. The -1 start means no row yet, so a board may
            // begin at any place without a gap. The subtraction is done in long long so that it
            // cannot overflow.
            if (currentRankNum != -1 && (long long)entry.position - currentRankNum != 1)
                addRow(-1, "", -1, true);
            addRow(entry.position + 1, entry.displayName, entry.statValue, false);
            currentRanks.insert(entry.position);
            currentRankNum = entry.position;
        }
    }
    if (LeaderboardItemTemplate) LeaderboardItemTemplate->setActive(false);
    if (rows_ == 0)
        showStatus(emptyText);
    else if (statusText)
        statusText->object().setActive(false);
}

void LeaderboardController::showStatus(const char* text) {
    engine::Text* status = statusText.get();
    if (!status) return;
    status->text = text;
    if (LeaderboardItemTemplate) LeaderboardItemTemplate->setActive(false);
    // In the place of the next row, so it never covers one.
    if (auto* rect = status->get<engine::UiRect>()) rect->offset.y = -rowHeight * float(rows_);
    status->object().setActive(true);
}

void LeaderboardController::addRow(int rank, const std::string& username, int score, bool isBlank) {
    if (!rowTemplate || !LeaderboardParent) return;
    engine::Object& row = world().spawn(*rowTemplate);
    row.transform().setParent(LeaderboardParent.get(), false);
    row.setActive(true);
    // Uses the count before it is raised: with a height of 90 the first row sits at 0 and the
    // third at -180.
    if (auto* rect = row.get<engine::UiRect>()) rect->offset.y = -rowHeight * float(rows_);
    ++rows_;
    if (auto* item = row.get<LeaderboardTableItem>()) item->Init(rank, username, score, isBlank);
}

}  // namespace vantor
