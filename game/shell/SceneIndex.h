#pragma once

namespace vantor::sceneIndex {

// Build indices of the app's scenes; further scenes are loaded by the index on their buttons.
inline constexpr int splash = 0;
inline constexpr int title = 1;
inline constexpr int tutorial = 2;
inline constexpr int game = 3;
inline constexpr int store = 4;
inline constexpr int achievements = 5;

}  // namespace vantor::sceneIndex
