#pragma once
// What every program does with the saved data before it builds its first scene.

namespace engine {
class Log;
class PreferenceStore;
}  // namespace engine

namespace vantor {

// Repairs the values the file holds out of range or of the wrong kind (one warning each). A
// program that starts past the title (straight into the game, say) gives a fresh store the
// first-run set-up the title would have given it; the title runs it itself otherwise.
void prepareSavedData(engine::PreferenceStore& prefs, engine::Log& log, int firstScene);

}  // namespace vantor
