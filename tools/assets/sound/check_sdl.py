# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""Loads every effect and the tune through SDL2_mixer, as the game does, and
checks that each decodes to about its expected length. Exits non-zero when
one does not. Needs libSDL2 and libSDL2_mixer; runs without a sound card.

Usage: check_sdl.py SOUNDS_DIR
"""
import ctypes
import ctypes.util
import os
import sys

EXPECTED = {  # seconds, with the tolerance allowed for codec block padding
    "WClick.wav": (0.06, 0.01),
    "WG_Ai.wav": (0.25, 0.01),
    "WGMil.wav": (2.10, 0.10),
    "WFGut.wav": (2.94, 0.10),
    "WFBad.wav": (2.63, 0.10),
    "MMusic.mp3": (195.0, 3.0),
}
RATE, CHANNELS = 44100, 2
AUDIO_S16LSB = 0x8010


class MixChunk(ctypes.Structure):
    _fields_ = [("allocated", ctypes.c_int), ("abuf", ctypes.POINTER(ctypes.c_uint8)),
                ("alen", ctypes.c_uint32), ("volume", ctypes.c_uint8)]


def lib(names):
    for n in names:
        try:
            return ctypes.CDLL(n)
        except OSError:
            pass
    raise SystemExit("cannot load any of " + ", ".join(names))


def main():
    folder = sys.argv[1]
    os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
    sdl = lib(["libSDL2-2.0.so.0", ctypes.util.find_library("SDL2") or "libSDL2.so"])
    mix = lib(["libSDL2_mixer-2.0.so.0", ctypes.util.find_library("SDL2_mixer") or "libSDL2_mixer.so"])
    sdl.SDL_RWFromFile.restype = ctypes.c_void_p
    sdl.SDL_RWFromFile.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
    sdl.SDL_GetError.restype = ctypes.c_char_p
    mix.Mix_LoadWAV_RW.restype = ctypes.POINTER(MixChunk)
    mix.Mix_LoadWAV_RW.argtypes = [ctypes.c_void_p, ctypes.c_int]
    mix.Mix_FreeChunk.argtypes = [ctypes.POINTER(MixChunk)]
    mix.Mix_LoadMUS.restype = ctypes.c_void_p
    mix.Mix_LoadMUS.argtypes = [ctypes.c_char_p]
    mix.Mix_MusicDuration.restype = ctypes.c_double
    mix.Mix_MusicDuration.argtypes = [ctypes.c_void_p]
    mix.Mix_GetMusicType.argtypes = [ctypes.c_void_p]
    mix.Mix_FreeMusic.argtypes = [ctypes.c_void_p]
    if sdl.SDL_Init(0x10) != 0:
        raise SystemExit("SDL_Init: " + sdl.SDL_GetError().decode())
    mix.Mix_Init(0x08)  # MIX_INIT_MP3
    if mix.Mix_OpenAudio(RATE, AUDIO_S16LSB, CHANNELS, 1024) != 0:
        raise SystemExit("Mix_OpenAudio: " + sdl.SDL_GetError().decode())
    failed = 0
    for name, (want, tol) in EXPECTED.items():
        path = os.path.join(folder, name).encode()
        if name.endswith(".mp3"):
            mus = mix.Mix_LoadMUS(path)
            got = mix.Mix_MusicDuration(mus) if mus else -1.0
            if mus:
                mix.Mix_FreeMusic(mus)
        else:
            chunk = mix.Mix_LoadWAV_RW(sdl.SDL_RWFromFile(path, b"rb"), 1)
            got = chunk.contents.alen / (RATE * CHANNELS * 2) if chunk else -1.0
            loud = True
            if chunk:
                n = chunk.contents.alen // 2
                pcm = ctypes.cast(chunk.contents.abuf, ctypes.POINTER(ctypes.c_int16 * n)).contents
                loud = max(abs(min(pcm)), max(pcm)) > 0.1 * 32768  # not decoded to silence
                mix.Mix_FreeChunk(chunk)
        ok = abs(got - want) <= tol and loud
        failed += not ok
        err = "" if got >= 0 else " (" + sdl.SDL_GetError().decode() + ")"
        print(f"{'ok  ' if ok else 'FAIL'} {name:12s} {got:8.3f} s (want {want} s){err}")
    mix.Mix_CloseAudio()
    sdl.SDL_Quit()
    print(f"{len(EXPECTED) - failed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
