# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""numpy helpers shared by the effect and music generators: reading and
writing WAV files, fades, loudness and the final encode through sox."""
import subprocess
import wave

import numpy as np


def read_wav(path):
    """Returns (mono float signal in -1..1, rate). Stereo is folded to mono."""
    with wave.open(path) as w:
        rate, ch, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
        raw = w.readframes(w.getnframes())
    assert width == 2, "16-bit input expected"
    x = np.frombuffer(raw, dtype="<i2").astype(np.float64) / 32768.0
    if ch > 1:
        x = x.reshape(-1, ch).mean(axis=1)
    return x, rate


def write_pcm16(path, x, rate):
    y = np.clip(np.round(x * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(y.tobytes())


def fade(x, rate, fade_in=0.003, fade_out=0.02):
    """Raised-cosine fades so nothing starts or stops with a click."""
    x = x.copy()
    n_in = max(1, int(fade_in * rate))
    n_out = max(1, int(fade_out * rate))
    x[:n_in] *= 0.5 - 0.5 * np.cos(np.linspace(0, np.pi, n_in))
    x[-n_out:] *= 0.5 + 0.5 * np.cos(np.linspace(0, np.pi, n_out))
    return x


def rms_db(x):
    return 20 * np.log10(np.sqrt(np.mean(x ** 2)) + 1e-12)


def peak_db(x):
    return 20 * np.log10(np.max(np.abs(x)) + 1e-12)


def normalise(x, peak=-1.0, rms=None):
    """Scales to the given peak (dBFS); with rms given, to that RMS level
    unless that would push the peak over `peak`."""
    g = 10 ** (peak / 20) / (np.max(np.abs(x)) + 1e-12)
    if rms is not None:
        g = min(g, 10 ** (rms / 20) / (np.sqrt(np.mean(x ** 2)) + 1e-12))
    return x * g


def trim_tail(x, rate, floor_db=-60.0, keep=0.05):
    """Cuts the tail where the signal has decayed below floor_db (relative to
    full scale) for good, keeping `keep` seconds after that."""
    env = np.abs(x)
    above = np.nonzero(env > 10 ** (floor_db / 20))[0]
    end = (above[-1] if len(above) else len(x)) + int(keep * rate)
    return x[: min(end, len(x))]


def sox_convert(src, dst, args):
    """sox src <args...> dst, e.g. ['-e', 'ms-adpcm'] before the output."""
    subprocess.run(["sox", "-R", src] + args + [dst], check=True)
