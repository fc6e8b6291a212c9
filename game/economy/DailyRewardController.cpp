/*
 * Derives the state of a daily streak from two saved instants, its start and its last claim, and
 * builds the panel from the result. FetchDailyRewardInfo sets the week's multiplier, the current
 * and claimable indexes and the next claim time, restarting the streak when it is broken or its
 * data cannot be used. DisplayDailyRewards only reads those fields, so a fetch has to come first.
 * Each day item gets a callback to ReFetch, which closes the loop after a claim: the item saves
 * the claim time, then the fetch reads it back and the items are rebuilt.
 */
#include "game/economy/DailyRewardController.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "engine/UiRect.h"
#include "engine/World.h"
#include "game/data/PrefKeys.h"
#include "game/data/StoredInstant.h"
#include "game/economy/DailyRewardData.h"
#include "game/economy/DailyRewardItem.h"

namespace vantor {

namespace {

using engine::UtcTime;
constexpr std::chrono::hours kDay{24};

// Whole 24-hour periods from `from` to `to`, truncated toward zero.
std::int64_t days(UtcTime to, UtcTime from) {
    // Integer division: 47 hours are 1, and a clock set back by 5 hours gives 0.
    return (to - from) / kDay;
}

int saturated(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// The stored instant of `key`, or `replacement` (stored, and logged) when the text is damaged.
// A streak cannot start at "never", so for its start that counts as damaged too.
UtcTime readInstant(engine::World& world, const char* key, const std::string& text,
                    UtcTime replacement, bool neverAllowed) {
    std::optional<UtcTime> instant = storedInstant::parse(text);
    if (instant && (neverAllowed || *instant != storedInstant::never())) return *instant;
    std::string stored = storedInstant::format(replacement);
    // Storing the replacement means the next fetch reads a valid text instead of repairing it
    // again.
    world.prefs().setString(key, stored);
    world.log().warning(std::string(key) + " held \"" + text + "\", not an instant: replaced by " +
                        stored);
    return replacement;
}

}  // namespace

void DailyRewardController::onEnable() {
    close_ = engine::listenTo(closeButton.get(), [this] { CloseDailyRewards(); });
}

void DailyRewardController::onDisable() {
    close_.reset();
}

// Begins a new streak now, with nothing claimed and the first claim 24 hours away. It leaves
// currentIndex alone, so the callers in FetchDailyRewardInfo set that to 0 themselves.
void DailyRewardController::RestartDailyBonus() {
    UtcTime now = world().wallClock().now();
    world().prefs().setString(keys::dailyStreakStart, storedInstant::format(now));
    world().prefs().setString(keys::lastStreakAwarded,
                              storedInstant::format(storedInstant::never()));
    nextClaimTime = now + kDay;
    weeklyMultiplier = 1;
    claimableIndex = -1;
}

void DailyRewardController::FetchDailyRewardInfo(bool display) {
    // Both indexes are cleared first because the branches below set claimableIndex only when a day
    // can be claimed; -1 matches no item.
    claimableIndex = -1;
    currentIndex = -1;
    engine::World& w = world();
    engine::Log& log = w.log();
    std::string startText = w.prefs().getString(keys::dailyStreakStart);
    std::string lastText = w.prefs().getString(keys::lastStreakAwarded);
    if (startText.empty() || lastText.empty()) {
        RestartDailyBonus();
        log.error("restarting Daily Bonus");
        currentIndex = 0;
    } else {
        // The stored texts are in UTC, as they are kept.
        log.info("Streak started at " + startText);
        log.info("Last claimed at " + lastText);
        UtcTime now = w.wallClock().now();
        UtcTime never = storedInstant::never();
        // A damaged start becomes now. With no claim saved, that gives a fresh first day; an
        // earlier claim then lies before the start and leads to a restart below.
        UtcTime start = readInstant(w, keys::dailyStreakStart, startText, now, false);
        UtcTime last = readInstant(w, keys::lastStreakAwarded, lastText, never, true);

        std::int64_t sinceStart = days(now, start);
        std::int64_t sinceClaim = days(now, last);
        std::int64_t claimDay = days(last, start);
        auto broken = [&] {
            log.error("streak broken");
            RestartDailyBonus();
            currentIndex = 0;
        };
        if (last == never) {
            // Nothing of this streak claimed yet: its first week.
            weeklyMultiplier = 1;
            currentIndex = 0;
            nextClaimTime = start + kDay;
            if (sinceStart == 1) claimableIndex = 0;
            // Between 24 and 48 hours after the start the first day can be claimed; from 48 hours
            // on it is missed. This comes after the assignments above so that the restart's next
            // claim time stands.
            if (sinceStart >= 2) broken();
        } else if (last < start) {
            // No claim of a streak comes before its start: the saved pair is damaged.
            log.warning("Last claim " + lastText + " is earlier than the streak's start " +
                        startText + ": restarting Daily Bonus");
            RestartDailyBonus();
            currentIndex = 0;
        } else if (sinceStart - claimDay >= 2) {
            broken();
        } else {
            nextClaimTime = last + kDay;
            // The number of the streak day to be claimed next. As last is not before start here, n
            // is at least 1 and the index stays within 0 to 6. Day 7 gives week 1, index 6; day 8
            // gives week 2, index 0.
            std::int64_t n = days(nextClaimTime, start);
            weeklyMultiplier = saturated((n - 1) / 7 + 1);
            currentIndex = static_cast<int>((n - 1) % 7);
            if (sinceClaim >= 1) {
                claimableIndex = currentIndex;
                log.warning("you have a streak to claim");
            } else {
                log.info("You need to wait longer to claim");
            }
        }
    }
    if (display) DisplayDailyRewards();
}

void DailyRewardController::DisplayDailyRewards() {
    if (multiplierText) multiplierText->text = std::to_string(weeklyMultiplier) + "x";
    if (dailyRewardHolder) dailyRewardHolder->setActive(true);
    for (engine::Ref<engine::Object>& item : rewardItemObjects)
        if (item) world().destroyNow(*item);
    // Cleared before the early return, so without a template or holder the panel stays empty and
    // keeps no references to destroyed items.
    rewardItemObjects.clear();
    if (!rewardItemTemplate || !weeklyObjectHolder) return;

    // The callback holds this reference and tests it before the call, rather than capturing a bare
    // this.
    engine::Ref<DailyRewardController> self = this;
    float top = 0;
    for (int i = 0; i < NUM_DAYS; ++i) {
        engine::Object& copy = world().spawn(*rewardItemTemplate);
        copy.setName(rewardItemTemplate->name + " " + std::to_string(i + 1));
        copy.transform().setParent(weeklyObjectHolder.get(), false);
        // One under the other from the holder's top edge.
        if (auto* rect = copy.get<engine::UiRect>()) {
            rect->anchorMin = rect->anchorMax = {0.5f, 1};
            rect->pivot = {0.5f, 1};
            rect->offset = {0, -top};
            // Each item hangs below the sum of the earlier heights and gaps: with heights of 100
            // and a spacing of 16 the offsets are 0, -116, -232.
            top += rect->size.y + itemSpacing;
        }
        rewardItemObjects.emplace_back(&copy);

        auto at = static_cast<std::size_t>(i);
        DailyRewardData data;
        // Week 1 shows days 1 to 7, week 2 days 8 to 14: index 0 in week 2 is 0 + 14 - 6 = 8. The
        // 64-bit arithmetic keeps a huge multiplier from overflowing before the clamp.
        data.Day = saturated(i + 7 * static_cast<std::int64_t>(weeklyMultiplier) - 6);
        data.RewardAmount =
            saturated(static_cast<std::int64_t>(weeklyMultiplier) * defaultRewards[at]);
        data.CurrentRewardType = defaultRewardTypes[at];
        data.Claimable = i == claimableIndex;
        data.IsNextClaimable = i == currentIndex;
        data.RewardSprite = data.CurrentRewardType == RewardType::prism ? prismSprite : goldSprite;
        data.OnClaimComplete = [self] {
            if (self) self->ReFetch();
        };
        data.NextClaimTime = nextClaimTime;
        // Activation precedes Initialize because the item's onEnable stops its routines, which
        // would end a countdown that Initialize had just started.
        copy.setActive(true);
        if (auto* item = copy.get<DailyRewardItem>()) {
            // An item with a notice of its own keeps it; the others share the panel's.
            if (!item->claimSuccessObject) item->claimSuccessObject = claimSuccessObject;
            item->Initialize(std::move(data));
        }
    }
}

void DailyRewardController::CloseDailyRewards() {
    if (dailyRewardHolder) dailyRewardHolder->setActive(false);
    if (claimSuccessObject) claimSuccessObject->setActive(false);
}

}  // namespace vantor
