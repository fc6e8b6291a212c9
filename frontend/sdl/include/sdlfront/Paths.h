#pragma once

#include <string>

namespace sdlfront {

// The user's writable data folder for this app (SDL_GetPrefPath; created when missing), or ""
// when the system offers none.
std::string preferencePath(const std::string& organisation, const std::string& application);

}  // namespace sdlfront
