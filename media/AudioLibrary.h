// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL.h>
// The plain names: on this 64-bit system the file offsets are 64 bits either way.
#ifndef MPG123_NO_LARGENAME
#define MPG123_NO_LARGENAME
#endif
#include <mpg123.h>

namespace vexil {

// SDL's audio and libmpg123, reached through this table rather than linked to the program: they
// and the libraries they stand on take longer to load than the rest of the program takes to
// show its intro, so they are loaded the first time a sound is needed, once the window is on
// the screen. The game mixes its one effect and its one tune itself (media/SoundDevice), so no
// mixing library with decoders for formats the game never plays is loaded.
struct AudioLibrary {
    decltype(&::SDL_SetHint) SetHint;
    decltype(&::SDL_InitSubSystem) InitSubSystem;
    decltype(&::SDL_QuitSubSystem) QuitSubSystem;
    decltype(&::SDL_GetError) GetError;
    decltype(&::SDL_RWFromConstMem) RWFromConstMem;
    decltype(&::SDL_LoadWAV_RW) LoadWAV_RW;
    decltype(&::SDL_FreeWAV) FreeWAV;
    decltype(&::SDL_BuildAudioCVT) BuildAudioCVT;
    decltype(&::SDL_ConvertAudio) ConvertAudio;
    decltype(&::SDL_OpenAudioDevice) OpenAudioDevice;
    decltype(&::SDL_CloseAudioDevice) CloseAudioDevice;
    decltype(&::SDL_PauseAudioDevice) PauseAudioDevice;
    decltype(&::SDL_LockAudioDevice) LockAudioDevice;
    decltype(&::SDL_UnlockAudioDevice) UnlockAudioDevice;
    decltype(&::SDL_MixAudioFormat) MixAudioFormat;
    decltype(&::SDL_NewAudioStream) NewAudioStream;
    decltype(&::SDL_AudioStreamPut) AudioStreamPut;
    decltype(&::SDL_AudioStreamGet) AudioStreamGet;
    decltype(&::SDL_AudioStreamAvailable) AudioStreamAvailable;
    decltype(&::SDL_AudioStreamFlush) AudioStreamFlush;
    decltype(&::SDL_AudioStreamClear) AudioStreamClear;
    decltype(&::SDL_FreeAudioStream) FreeAudioStream;

    decltype(&::mpg123_init) Mpg123Init;
    decltype(&::mpg123_new) Mpg123New;
    decltype(&::mpg123_delete) Mpg123Delete;
    decltype(&::mpg123_param) Mpg123Param;
    decltype(&::mpg123_open) Mpg123Open;
    decltype(&::mpg123_close) Mpg123Close;
    decltype(&::mpg123_getformat) Mpg123GetFormat;
    decltype(&::mpg123_format_none) Mpg123FormatNone;
    decltype(&::mpg123_format) Mpg123Format;
    decltype(&::mpg123_read) Mpg123Read;
    decltype(&::mpg123_strerror) Mpg123StrError;
    decltype(&::mpg123_plain_strerror) Mpg123PlainStrError;
};

// The table, loaded on the first call; null when a library or one of its functions is not on
// this machine, and then the game is silent.
const AudioLibrary *Audio();

// The files the table is loaded from.
inline constexpr const char *SdlLibraryFile = "libSDL2-2.0.so.0";
inline constexpr const char *Mpg123LibraryFile = "libmpg123.so.0";

} // namespace vexil
