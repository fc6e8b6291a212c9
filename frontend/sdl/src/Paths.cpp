/*
 * Asks SDL for the user's preference folder, copying and freeing SDL's string; a failure gives an
 * empty path.
 */
#include "sdlfront/Paths.h"

#include <SDL2/SDL.h>

namespace sdlfront {

std::string preferencePath(const std::string& organisation, const std::string& application) {
    char* path = SDL_GetPrefPath(organisation.c_str(), application.c_str());
    if (!path) return "";
    std::string result = path;
    SDL_free(path);
    return result;
}

}  // namespace sdlfront
