#include "media/MixerLibrary.h"

#include <dlfcn.h>

namespace vexil {

namespace {

template <typename F>
bool Bind(void *library, F &function, const char *name)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

const MixerLibrary *Load()
{
    // Never unloaded: the sound device's thread runs inside it until the program ends.
    void *library = dlopen(MixerLibraryFile, RTLD_LAZY | RTLD_LOCAL);
    if (!library)
        return nullptr;
    static MixerLibrary table;
    // The SDL functions are found through SDL2_mixer, which depends on SDL.
    const bool complete = Bind(library, table.SetHint, "SDL_SetHint")
                       && Bind(library, table.InitSubSystem, "SDL_InitSubSystem")
                       && Bind(library, table.QuitSubSystem, "SDL_QuitSubSystem")
                       && Bind(library, table.GetError, "SDL_GetError")
                       && Bind(library, table.RWFromConstMem, "SDL_RWFromConstMem")
                       && Bind(library, table.Init, "Mix_Init") && Bind(library, table.Quit, "Mix_Quit")
                       && Bind(library, table.OpenAudio, "Mix_OpenAudio")
                       && Bind(library, table.CloseAudio, "Mix_CloseAudio")
                       && Bind(library, table.QuerySpec, "Mix_QuerySpec")
                       && Bind(library, table.AllocateChannels, "Mix_AllocateChannels")
                       && Bind(library, table.LoadWAV_RW, "Mix_LoadWAV_RW")
                       && Bind(library, table.FreeChunk, "Mix_FreeChunk")
                       && Bind(library, table.PlayChannel, "Mix_PlayChannel")
                       && Bind(library, table.HaltChannel, "Mix_HaltChannel")
                       && Bind(library, table.Playing, "Mix_Playing")
                       && Bind(library, table.GetChunk, "Mix_GetChunk")
                       && Bind(library, table.LoadMUS, "Mix_LoadMUS")
                       && Bind(library, table.FreeMusic, "Mix_FreeMusic")
                       && Bind(library, table.PlayMusic, "Mix_PlayMusic")
                       && Bind(library, table.HaltMusic, "Mix_HaltMusic")
                       && Bind(library, table.PlayingMusic, "Mix_PlayingMusic");
    return complete ? &table : nullptr;
}

} // namespace

const MixerLibrary *Mixer()
{
    static const MixerLibrary *const table = Load();
    return table;
}

} // namespace vexil
