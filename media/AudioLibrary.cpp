// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/AudioLibrary.h"

#include "core/DynamicSymbols.h"

namespace vexil {

namespace {

// Opens the SDL and mpg123 shared libraries at run time and fills one table of function pointers
// for callers to use. Audio() is the way in: its first call runs Load(), and later calls hand back
// the same result. Load() opens both libraries, then binds the symbols, then initialises mpg123,
// and gives out the table only when all of that succeeds, so a caller checks one pointer and not
// each entry. SDL is only bound here; starting its audio subsystem is left to the table's users.
const AudioLibrary *Load()
{
    // Never unloaded: the sound device's thread runs inside them until the program ends.
    void *sdl = dlopen(SdlLibraryFile, RTLD_LAZY | RTLD_LOCAL);
    // mpg123 is tried only once SDL has opened, so the one null test below covers a failure of
    // either library.
    void *mpg123 = sdl ? dlopen(Mpg123LibraryFile, RTLD_LAZY | RTLD_LOCAL) : nullptr;
    if (!mpg123)
        return nullptr;
    // Static storage keeps the table valid after the return, and its entries start out null.
    static AudioLibrary table;
    // The chain stops at the first symbol that fails to bind and leaves the later entries null.
    // The test after it looks at complete first, so Mpg123Init is not called through an unset
    // pointer.
    const bool complete = BindSymbol(sdl, table.SetHint, "SDL_SetHint")
                       && BindSymbol(sdl, table.InitSubSystem, "SDL_InitSubSystem")
                       && BindSymbol(sdl, table.QuitSubSystem, "SDL_QuitSubSystem")
                       && BindSymbol(sdl, table.GetError, "SDL_GetError")
                       && BindSymbol(sdl, table.RWFromConstMem, "SDL_RWFromConstMem")
                       && BindSymbol(sdl, table.LoadWAV_RW, "SDL_LoadWAV_RW")
                       && BindSymbol(sdl, table.FreeWAV, "SDL_FreeWAV")
                       && BindSymbol(sdl, table.BuildAudioCVT, "SDL_BuildAudioCVT")
                       && BindSymbol(sdl, table.ConvertAudio, "SDL_ConvertAudio")
                       && BindSymbol(sdl, table.OpenAudioDevice, "SDL_OpenAudioDevice")
                       && BindSymbol(sdl, table.CloseAudioDevice, "SDL_CloseAudioDevice")
                       && BindSymbol(sdl, table.PauseAudioDevice, "SDL_PauseAudioDevice")
                       && BindSymbol(sdl, table.LockAudioDevice, "SDL_LockAudioDevice")
                       && BindSymbol(sdl, table.UnlockAudioDevice, "SDL_UnlockAudioDevice")
                       && BindSymbol(sdl, table.MixAudioFormat, "SDL_MixAudioFormat")
                       && BindSymbol(sdl, table.NewAudioStream, "SDL_NewAudioStream")
                       && BindSymbol(sdl, table.AudioStreamPut, "SDL_AudioStreamPut")
                       && BindSymbol(sdl, table.AudioStreamGet, "SDL_AudioStreamGet")
                       && BindSymbol(sdl, table.AudioStreamAvailable, "SDL_AudioStreamAvailable")
                       && BindSymbol(sdl, table.AudioStreamFlush, "SDL_AudioStreamFlush")
                       && BindSymbol(sdl, table.AudioStreamClear, "SDL_AudioStreamClear")
                       && BindSymbol(sdl, table.FreeAudioStream, "SDL_FreeAudioStream")
                       && BindSymbol(mpg123, table.Mpg123Init, "mpg123_init")
                       && BindSymbol(mpg123, table.Mpg123New, "mpg123_new")
                       && BindSymbol(mpg123, table.Mpg123Delete, "mpg123_delete")
                       && BindSymbol(mpg123, table.Mpg123Param, "mpg123_param")
                       && BindSymbol(mpg123, table.Mpg123Open, "mpg123_open")
                       && BindSymbol(mpg123, table.Mpg123Close, "mpg123_close")
                       && BindSymbol(mpg123, table.Mpg123GetFormat, "mpg123_getformat")
                       && BindSymbol(mpg123, table.Mpg123FormatNone, "mpg123_format_none")
                       && BindSymbol(mpg123, table.Mpg123Format, "mpg123_format")
                       && BindSymbol(mpg123, table.Mpg123Read, "mpg123_read")
                       && BindSymbol(mpg123, table.Mpg123StrError, "mpg123_strerror")
                       && BindSymbol(mpg123, table.Mpg123PlainStrError, "mpg123_plain_strerror");
    // mpg123_init is needed only by older libraries and harmless for newer ones.
    if (!complete || table.Mpg123Init() != MPG123_OK)
        return nullptr;
    return &table;
}

} // namespace

const AudioLibrary *Audio()
{
    // A local static is initialised once, even when several threads get here together. A null
    // result is kept too, so a failed load is not tried again while the program runs.
    static const AudioLibrary *const table = Load();
    return table;
}

} // namespace vexil
