/*
 * Fills one board row from a rank, a name and a score. Init handles the blank row first and
 * returns; for a real entry it colours the badge of the top three, sets the highlight and writes
 * the texts. Unset scene references are skipped, so a row may lack some of its parts.
 */
#include "game/online/LeaderboardTableItem.h"

#include "engine/Object.h"
#include "engine/World.h"
#include "game/data/PrefKeys.h"

namespace vantor {

namespace {

constexpr engine::Color rgba(int r, int g, int b, int a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// The group separator of the game's number format.
constexpr char groupSeparator = ',';

}  // namespace

// The default case serves place 3; Init asks for places 1 to 3 alone.
engine::Color LeaderboardTableItem::badgeColour(int rank) {
    switch (rank) {
        case 1:
            return rgba(255, 224, 20, 255);
        case 2:
            return rgba(222, 222, 222, 255);
        default:
            return rgba(194, 148, 12, 255);
    }
}

std::string LeaderboardTableItem::groupedNumber(long long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes before a digit when the digits left, itself included, are a multiple of
        // three. For 1234567 that is at i = 1 (six left) and i = 4 (three left). The sign is put
        // on afterwards, so -1234 gives "-1,234" and never a comma right after the minus.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += groupSeparator;
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

void LeaderboardTableItem::Init(int rank, const std::string& username, int score, bool isBlank) {
    auto setText = [](engine::Ref<engine::Text>& label, const std::string& text) {
        if (label) label->text = text;
    };
    if (isBlank) {
        setText(rankText, "~");
        setText(userText, "~");
        setText(scoreText, "~");
        return;
    }
    if (rank >= 1 && rank <= 3) {
        // The top three's light badges take a dark digit, to be read at a glance.
        if (rankImage) rankImage->color = badgeColour(rank);
        if (rankText) {
            rankText->color = topRankTextColour;
            rankText->outline = false;
        }
    }
    // The player's row is recognised by name, comparing the stored username with the entry's
    // display name.
    if (highlightImage)
        highlightImage->object().setActive(world().prefs().getString(keys::username, "") ==
                                           username);
    setText(rankText, std::to_string(rank));
    setText(userText, username);
    setText(scoreText, groupedNumber(score));
}

}  // namespace vantor
