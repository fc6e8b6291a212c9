#pragma once
// SDL_mixer, loaded when sound is first opened rather than with the program: the library brings
// a chain of codec libraries with it (tracker, MIDI, Vorbis, FLAC, MP3, Opus), dozens of shared
// objects that the dynamic loader would otherwise map and relocate before main. Only the few
// functions the mixer calls are looked up; the library stays loaded for the rest of the process.

#include <SDL2/SDL_mixer.h>

#include <string>

namespace sdlfront {

struct MixerLibrary {
    int (*OpenAudio)(int frequency, Uint16 format, int channels, int chunkSize);
    int (*QuerySpec)(int* frequency, Uint16* format, int* channels);
    int (*AllocateChannels)(int count);
    void (*CloseAudio)();
    Mix_Chunk* (*QuickLoad_RAW)(Uint8* memory, Uint32 length);
    void (*FreeChunk)(Mix_Chunk* chunk);
    int (*PlayChannel)(int channel, Mix_Chunk* chunk, int loops);
    int (*HaltChannel)(int channel);
    int (*Volume)(int channel, int volume);
    int (*Playing)(int channel);
    Mix_Chunk* (*GetChunk)(int channel);

    // The library, loaded on the first call; null (with the reason) when it cannot be.
    static const MixerLibrary* load(std::string& error);
};

}  // namespace sdlfront
