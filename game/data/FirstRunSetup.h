#pragma once

namespace engine {
class Log;
class PreferenceStore;
}  // namespace engine

namespace vantor {

// Writes the first-run value of every key that a fresh install starts with, in a fixed order.
// It does not save the store, and leaves "highScore", the username, the account modifier code
// and the timed-reward keys untouched.
void firstRunSetup(engine::PreferenceStore& prefs);

// The first-run set-up where a program finds it needed. When it resets values the store held (a
// damaged "firstGame" over a player's progress, say), the file as it was is copied aside, byte
// for byte, as "<file>.before-first-run-<n>", and a warning names that copy.
void setUpFirstRun(engine::PreferenceStore& prefs, engine::Log& log);

// A fresh install, or a store after a wipe: "firstGame" reads anything but 1.
bool needsFirstRunSetup(const engine::PreferenceStore& prefs);

}  // namespace vantor
