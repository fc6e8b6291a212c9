#pragma once

namespace engine {
class PreferenceStore;
}

namespace vantor {

// Writes the first-run value of every key that a fresh install starts with, in a fixed order.
// It does not save the store, and leaves "highScore", the username, the account modifier code
// and the timed-reward keys untouched.
void firstRunSetup(engine::PreferenceStore& prefs);

// A fresh install, or a store after a wipe: "firstGame" reads anything but 1.
bool needsFirstRunSetup(const engine::PreferenceStore& prefs);

}  // namespace vantor
