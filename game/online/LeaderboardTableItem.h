#pragma once
// One row of the leaderboard: rank badge, place, name and score, and a highlight shown on the
// player's own row.

#include <string>

#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Text.h"

namespace vantor {

class LeaderboardTableItem : public engine::Component {
public:
    // --- set by the scene ---
    engine::Ref<engine::Image> rankImage;
    engine::Ref<engine::Text> rankText, userText, scoreText;
    engine::Ref<engine::Image> highlightImage;

    // Fills the row; a blank row (the gap between the top places and the player's) shows "~".
    void Init(int rank, const std::string& username, int score, bool isBlank);

    // The badge colours of places 1 to 3, and the colour of the place's digits on them.
    static engine::Color badgeColour(int rank);
    static constexpr engine::Color topRankTextColour = engine::Color::hex(0x141b2d);
    // A whole number with its thousands grouped ("n0"): 1234567 -> "1,234,567".
    static std::string groupedNumber(long long value);
};

}  // namespace vantor
