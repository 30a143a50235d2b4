// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MixerLibrary.h"

#include "core/DynamicSymbols.h"

namespace vexil {

namespace {

// Opens the SDL2_mixer library at run time and fills a table of function pointers, which Mixer()
// gives to callers. Load() opens the file, looks the names up one after another and returns the
// table when they have all been found. Callers check the table for null, then call through its
// members.
const MixerLibrary *Load()
{
    // Never unloaded: the sound device's thread runs inside it until the program ends.
    void *library = dlopen(MixerLibraryFile, RTLD_LAZY | RTLD_LOCAL);
    if (!library)
        return nullptr;
    // Static because its address outlives this call. The && chain below stops at the first name
    // not found, leaving the members after it null.
    static MixerLibrary table;
    // The SDL functions are found through SDL2_mixer, which depends on SDL.
    const bool complete = BindSymbol(library, table.SetHint, "SDL_SetHint")
                       && BindSymbol(library, table.InitSubSystem, "SDL_InitSubSystem")
                       && BindSymbol(library, table.QuitSubSystem, "SDL_QuitSubSystem")
                       && BindSymbol(library, table.GetError, "SDL_GetError")
                       && BindSymbol(library, table.RWFromConstMem, "SDL_RWFromConstMem")
                       && BindSymbol(library, table.Init, "Mix_Init") && BindSymbol(library, table.Quit, "Mix_Quit")
                       && BindSymbol(library, table.OpenAudio, "Mix_OpenAudio")
                       && BindSymbol(library, table.CloseAudio, "Mix_CloseAudio")
                       && BindSymbol(library, table.QuerySpec, "Mix_QuerySpec")
                       && BindSymbol(library, table.AllocateChannels, "Mix_AllocateChannels")
                       && BindSymbol(library, table.LoadWAV_RW, "Mix_LoadWAV_RW")
                       && BindSymbol(library, table.FreeChunk, "Mix_FreeChunk")
                       && BindSymbol(library, table.PlayChannel, "Mix_PlayChannel")
                       && BindSymbol(library, table.HaltChannel, "Mix_HaltChannel")
                       && BindSymbol(library, table.Playing, "Mix_Playing")
                       && BindSymbol(library, table.GetChunk, "Mix_GetChunk")
                       && BindSymbol(library, table.LoadMUS, "Mix_LoadMUS")
                       && BindSymbol(library, table.FreeMusic, "Mix_FreeMusic")
                       && BindSymbol(library, table.PlayMusic, "Mix_PlayMusic")
                       && BindSymbol(library, table.HaltMusic, "Mix_HaltMusic")
                       && BindSymbol(library, table.PlayingMusic, "Mix_PlayingMusic");
    // A partly filled table is never handed out, so one null check on the table covers all its
    // members.
    return complete ? &table : nullptr;
}

} // namespace

const MixerLibrary *Mixer()
{
    // A static local is initialised once, even if two threads arrive together. A failed load is
    // remembered too: later calls return null without trying again.
    static const MixerLibrary *const table = Load();
    return table;
}

} // namespace vexil
