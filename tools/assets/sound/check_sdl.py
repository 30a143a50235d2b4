# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""Loads every effect through SDL and the tune through libmpg123, as the game
does, and checks that each decodes to about its expected length. Exits non-zero
when one does not. Needs libSDL2 and libmpg123; runs without a sound card.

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


class SdlAudioFormat(ctypes.Structure):
    _fields_ = [("freq", ctypes.c_int), ("format", ctypes.c_uint16), ("channels", ctypes.c_uint8),
                ("silence", ctypes.c_uint8), ("samples", ctypes.c_uint16), ("padding", ctypes.c_uint16),
                ("size", ctypes.c_uint32), ("callback", ctypes.c_void_p), ("userdata", ctypes.c_void_p)]


class AudioCVT(ctypes.Structure):
    _pack_ = 1
    _fields_ = [("needed", ctypes.c_int), ("src_format", ctypes.c_uint16), ("dst_format", ctypes.c_uint16),
                ("rate_incr", ctypes.c_double), ("buf", ctypes.POINTER(ctypes.c_uint8)), ("len", ctypes.c_int),
                ("len_cvt", ctypes.c_int), ("len_mult", ctypes.c_int), ("len_ratio", ctypes.c_double),
                ("filters", ctypes.c_void_p * 10), ("filter_index", ctypes.c_int)]


def lib(names):
    for n in names:
        try:
            return ctypes.CDLL(n)
        except OSError:
            pass
    raise SystemExit("cannot load any of " + ", ".join(names))


def wav_seconds(sdl, path):
    """The effect's length once converted to the device's format, as the game converts it;
    -1 when SDL cannot load it. Also whether it decoded to more than silence."""
    wav = SdlAudioFormat()
    buf = ctypes.POINTER(ctypes.c_uint8)()
    length = ctypes.c_uint32()
    if not sdl.SDL_LoadWAV_RW(sdl.SDL_RWFromFile(path, b"rb"), 1, ctypes.byref(wav), ctypes.byref(buf),
                              ctypes.byref(length)):
        return -1.0, False
    cvt = AudioCVT()
    needed = sdl.SDL_BuildAudioCVT(ctypes.byref(cvt), wav.format, wav.channels, wav.freq,
                                   AUDIO_S16LSB, CHANNELS, RATE)
    data = (ctypes.c_uint8 * (length.value * max(1, cvt.len_mult)))()
    ctypes.memmove(data, buf, length.value)
    sdl.SDL_FreeWAV(buf)
    converted = length.value
    if needed > 0:
        cvt.buf = ctypes.cast(data, ctypes.POINTER(ctypes.c_uint8))
        cvt.len = length.value
        if sdl.SDL_ConvertAudio(ctypes.byref(cvt)) != 0:
            return -1.0, False
        converted = cvt.len_cvt
    n = converted // 2
    pcm = ctypes.cast(data, ctypes.POINTER(ctypes.c_int16 * n)).contents
    loud = max(abs(min(pcm)), max(pcm)) > 0.1 * 32768  # not decoded to silence
    return converted / (RATE * CHANNELS * 2), loud


def mp3_seconds(mpg, path):
    err = ctypes.c_int()
    handle = mpg.mpg123_new(None, ctypes.byref(err))
    if not handle or mpg.mpg123_open(handle, path) != 0:
        return -1.0
    rate, channels, encoding = ctypes.c_long(), ctypes.c_int(), ctypes.c_int()
    mpg.mpg123_getformat(handle, ctypes.byref(rate), ctypes.byref(channels), ctypes.byref(encoding))
    mpg.mpg123_scan(handle)
    samples = mpg.mpg123_length(handle)
    mpg.mpg123_delete(handle)
    return samples / rate.value if samples > 0 and rate.value else -1.0


def main():
    folder = sys.argv[1]
    os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
    sdl = lib(["libSDL2-2.0.so.0", ctypes.util.find_library("SDL2") or "libSDL2.so"])
    mpg = lib(["libmpg123.so.0", ctypes.util.find_library("mpg123") or "libmpg123.so"])
    sdl.SDL_RWFromFile.restype = ctypes.c_void_p
    sdl.SDL_RWFromFile.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
    sdl.SDL_LoadWAV_RW.restype = ctypes.c_void_p
    sdl.SDL_LoadWAV_RW.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p]
    sdl.SDL_FreeWAV.argtypes = [ctypes.c_void_p]
    sdl.SDL_BuildAudioCVT.argtypes = [ctypes.c_void_p, ctypes.c_uint16, ctypes.c_uint8, ctypes.c_int,
                                      ctypes.c_uint16, ctypes.c_uint8, ctypes.c_int]
    sdl.SDL_ConvertAudio.argtypes = [ctypes.c_void_p]
    sdl.SDL_GetError.restype = ctypes.c_char_p
    mpg.mpg123_new.restype = ctypes.c_void_p
    mpg.mpg123_new.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
    for name in ("mpg123_open", "mpg123_getformat", "mpg123_scan", "mpg123_length", "mpg123_delete"):
        getattr(mpg, name).argtypes = [ctypes.c_void_p] + ([ctypes.c_char_p] if name == "mpg123_open" else
                                                           [ctypes.c_void_p] * 3 if name == "mpg123_getformat" else [])
    mpg.mpg123_length.restype = ctypes.c_long
    mpg.mpg123_init()
    if sdl.SDL_Init(0x10) != 0:
        raise SystemExit("SDL_Init: " + sdl.SDL_GetError().decode())
    failed = 0
    for name, (want, tol) in EXPECTED.items():
        path = os.path.join(folder, name).encode()
        if name.endswith(".mp3"):
            got, loud = mp3_seconds(mpg, path), True
        else:
            got, loud = wav_seconds(sdl, path)
        ok = abs(got - want) <= tol and loud
        failed += not ok
        err = "" if got >= 0 else " (" + sdl.SDL_GetError().decode() + ")"
        print(f"{'ok  ' if ok else 'FAIL'} {name:12s} {got:8.3f} s (want {want} s){err}")
    sdl.SDL_Quit()
    print(f"{len(EXPECTED) - failed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
