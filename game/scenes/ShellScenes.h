#pragma once
// The app shell's scenes: the splash (build index 0), the title menu (1), the tutorial (2) and
// the store (4), the achievements (5), and the pause button and menu that the game scene carries.

#include "engine/World.h"
#include "game/shell/ShellSettings.h"

namespace vantor {

inline constexpr const char* splashSceneName = "Splash";
inline constexpr const char* titleSceneName = "Title";
inline constexpr const char* tutorialSceneName = "Tutorial";
inline constexpr const char* storeSceneName = "Store";
inline constexpr const char* achievementsSceneName = "Achievements";

// Registers the shell's scenes; called again with other settings, it replaces them.
void registerShellScenes(engine::World& world, const ShellSettings& settings = {});

void buildSplashScene(engine::World& world, const ShellSettings& settings);
void buildTitleScene(engine::World& world, const ShellSettings& settings);
void buildTutorialScene(engine::World& world);
void buildStoreScene(engine::World& world, const ShellSettings& settings);
void buildAchievementsScene(engine::World& world);

}  // namespace vantor
