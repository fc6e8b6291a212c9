#pragma once

namespace vantor {

// The currency a day of the daily-reward calendar pays.
enum class RewardType { gold = 0, prism = 1 };

}  // namespace vantor
