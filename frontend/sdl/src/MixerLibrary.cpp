/*
 * Opens SDL_mixer at run time and fills a table of function pointers from it. loadOnce does the
 * work and load hands out its stored result, so callers share one table and must check for null
 * before using it.
 */
#include "MixerLibrary.h"

#include <SDL2/SDL.h>

namespace sdlfront {

namespace {

// The name the library's ABI keeps for all of SDL_mixer 2.
constexpr const char* kLibraryName = "libSDL2_mixer-2.0.so.0";

// Only the first name that is not found is kept in missing, so the lookups can run in a row and be
// checked once at the end.
template <typename Function>
bool find(void* library, const char* name, Function*& function, std::string& missing) {
    function = reinterpret_cast<Function*>(SDL_LoadFunction(library, name));
    if (!function && missing.empty()) missing = name;
    return function != nullptr;
}

struct Loaded {
    MixerLibrary functions{};
    std::string error;
    bool ok = false;
};

Loaded loadOnce() {
    Loaded loaded;
    void* library = SDL_LoadObject(kLibraryName);
    if (!library) {
        loaded.error = std::string("cannot load ") + kLibraryName + ": " + SDL_GetError();
        return loaded;
    }
    MixerLibrary& f = loaded.functions;
    std::string missing;
    find(library, "Mix_OpenAudio", f.OpenAudio, missing);
    find(library, "Mix_QuerySpec", f.QuerySpec, missing);
    find(library, "Mix_AllocateChannels", f.AllocateChannels, missing);
    find(library, "Mix_CloseAudio", f.CloseAudio, missing);
    find(library, "Mix_QuickLoad_RAW", f.QuickLoad_RAW, missing);
    find(library, "Mix_FreeChunk", f.FreeChunk, missing);
    find(library, "Mix_PlayChannel", f.PlayChannel, missing);
    find(library, "Mix_HaltChannel", f.HaltChannel, missing);
    find(library, "Mix_Volume", f.Volume, missing);
    find(library, "Mix_Playing", f.Playing, missing);
    find(library, "Mix_GetChunk", f.GetChunk, missing);
    if (!missing.empty()) {
        loaded.error = std::string(kLibraryName) + " has no " + missing;
        // The pointers already found are dead after this, but ok is still false, so load does not
        // hand them out.
        SDL_UnloadObject(library);
        return loaded;
    }
    loaded.ok = true;
    return loaded;
}

}  // namespace

const MixerLibrary* MixerLibrary::load(std::string& error) {
    // Initialised once, even with several threads calling. A failure is kept as well: later calls
    // give the same error without trying again.
    static const Loaded loaded = loadOnce();
    if (!loaded.ok) error = loaded.error;
    return loaded.ok ? &loaded.functions : nullptr;
}

}  // namespace sdlfront
