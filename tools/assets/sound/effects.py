# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""Synthesises the game's five sound effects.

WClick, WG_Ai and WGMil are additive synthesis in numpy (sine partials with
exponential decays). WFGut and WFBad are short scores of our own rendered with
FluidSynth and the FluidR3 General MIDI sound font, so that they share the
instruments of the menu tune.

Usage: effects.py OUTDIR WORKDIR
"""
import os
import sys

import numpy as np

import audio
import midi

SR = 44100  # synthesis rate; sox resamples to each effect's own rate


def tone(t, freq, partials, decay, attack=0.002):
    """Sum of partials (ratio, amplitude, decay scale) under one envelope."""
    x = np.zeros_like(t)
    for ratio, amp, dscale in partials:
        x += amp * np.sin(2 * np.pi * freq * ratio * t) * np.exp(-t / (decay * dscale))
    env = np.clip(t / attack, 0, 1)
    return x * env


def place(buf, start, sig):
    i = int(start * SR)
    n = min(len(sig), len(buf) - i)
    buf[i:i + n] += sig[:n]


def lowpass(x, cutoff):
    """One-pole low pass, enough to take the edge off noise."""
    a = np.exp(-2 * np.pi * cutoff / SR)
    y = np.empty_like(x)
    acc = 0.0
    for i, v in enumerate(x):
        acc = (1 - a) * v + a * acc
        y[i] = acc
    return y


def click():
    """A crisp wooden tick: a high ping, a short body and a breath of noise."""
    n = int(0.06 * SR)
    t = np.arange(n) / SR
    rng = np.random.default_rng(11)
    noise = rng.standard_normal(n)
    noise = noise - lowpass(noise, 1500)  # keep the bright part only
    x = (0.55 * np.sin(2 * np.pi * 2350 * t) * np.exp(-t / 0.005)
         + 0.45 * np.sin(2 * np.pi * 1180 * t) * np.exp(-t / 0.009)
         + 0.20 * np.sin(2 * np.pi * 610 * t) * np.exp(-t / 0.014)
         + 0.18 * noise * np.exp(-t / 0.0025))
    x *= np.clip(t / 0.0004, 0, 1)
    return audio.fade(x, SR, fade_in=0.0004, fade_out=0.01)


def tick():
    """A soft marimba-like pluck for the letter-entry signal."""
    n = int(0.25 * SR)
    t = np.arange(n) / SR
    f = 784.0  # G5
    x = tone(t, f, [(1, 1.0, 1.0), (3.93, 0.18, 0.35), (9.2, 0.04, 0.15)], decay=0.055, attack=0.0015)
    x += 0.35 * tone(t, f / 2, [(1, 1.0, 1.0)], decay=0.04, attack=0.003)
    return audio.fade(x, SR, fade_in=0.001, fade_out=0.03)


def bell(t, f):
    """A celesta/glockenspiel voice: bright, harmonic, with a touch of bell."""
    return tone(t, f, [(1, 1.0, 1.0), (2, 0.32, 0.55), (3, 0.12, 0.35),
                       (2.76, 0.10, 0.3), (5.4, 0.035, 0.15)], decay=0.55, attack=0.0015)


def chime():
    """"Correct!": a quick rising C-major arpeggio on bells landing on a
    shimmering chord, with a warm soft pad underneath."""
    dur = 2.1
    n = int(dur * SR)
    buf = np.zeros(n)
    t = np.arange(n) / SR
    c = 1046.5  # C6
    notes = [(0.00, c * 2 ** (-5 / 12), 0.55), (0.08, c, 0.6), (0.16, c * 2 ** (4 / 12), 0.65),
             (0.24, c * 2 ** (7 / 12), 0.7), (0.36, c * 2, 0.85)]
    for start, f, amp in notes:
        place(buf, start, amp * bell(t, f))
    # the landing chord rings on, a little detuned for shimmer
    for f, amp in [(c, 0.30), (c * 2 ** (4 / 12), 0.26), (c * 2 ** (7 / 12), 0.24)]:
        for det in (-1.5, 1.5):
            place(buf, 0.36, amp * 0.5 * tone(t, f + det, [(1, 1, 1), (2, 0.2, 0.5)], decay=0.7, attack=0.004))
    # soft pad: C major triad an octave lower, swelling in and out
    pad = np.zeros(n)
    for f in (261.63, 329.63, 392.0, 523.25):
        pad += np.sin(2 * np.pi * f * t) + 0.25 * np.sin(2 * np.pi * 2 * f * t)
    env = np.clip(t / 0.25, 0, 1) * np.exp(-np.maximum(t - 0.4, 0) / 0.6)
    buf += 0.05 * pad * env
    return audio.fade(buf, SR, fade_in=0.001, fade_out=0.35)


# GM programs (0-based)
TRUMPET, STRINGS, TIMPANI, GLOCK, HARP, FLUTE, HARPSICHORD = 56, 48, 47, 9, 46, 73, 6


def flourish(mid):
    """End of game with a place among the champions: a baroque trumpet call
    over strings and timpani, crowned with a glockenspiel sparkle."""
    tpt = midi.Track(0, TRUMPET, 110, 60, reverb=50, name="trumpet")
    tpt2 = midi.Track(1, TRUMPET, 92, 72, reverb=50, name="trumpet 2")
    strings = midi.Track(2, STRINGS, 88, 64, reverb=60, name="strings")
    timp = midi.Track(3, TIMPANI, 100, 64, reverb=40, name="timpani")
    glock = midi.Track(4, GLOCK, 80, 50, reverb=60, name="glockenspiel")
    hpd = midi.Track(5, HARPSICHORD, 90, 80, reverb=45, name="harpsichord")
    # pickup triplet on G, then up the C-major arpeggio to a held top C
    line = [(0, 1 / 3, "G4", 92), (1 / 3, 1 / 3, "G4", 84), (2 / 3, 1 / 3, "G4", 88),
            (1, 0.5, "C5", 100), (1.5, 0.5, "E5", 100), (2, 0.75, "G5", 108), (2.75, 0.25, "E5", 92),
            (3, 1, "G5", 104), (4, 2.6, "C6", 112)]
    for s, d, k, v in line:
        tpt.note(s, d * 0.92 if d < 2 else d, k, v)
    for s, d, k, v in [(1, 0.5, "G4", 88), (1.5, 0.5, "C5", 88), (2, 0.75, "E5", 94), (2.75, 0.25, "C5", 84),
                       (3, 1, "D5", 92), (4, 2.6, "G5", 98)]:
        tpt2.note(s, d * 0.92 if d < 2 else d, k, v)
    for s, d, keys, v in [(0, 1, ["G3", "B3", "D4"], 70), (1, 2, ["C4", "E4", "G4"], 80),
                          (3, 1, ["B3", "D4", "G4"], 84), (4, 2.7, ["C3", "G3", "C4", "E4", "G4", "C5"], 96)]:
        for k in keys:
            strings.note(s, d, k, v)
    for s, d, k, v in [(0, 0.5, "G2", 80), (1, 0.5, "C3", 90), (3, 0.25, "G2", 84), (3.5, 0.25, "G2", 90),
                       (4, 2, "C3", 110)]:
        timp.note(s, d, k, v)
    for i, k in enumerate(["C6", "E6", "G6", "C7", "E7"]):
        glock.note(4 + 0.25 * i, 1.5, k, 80 - 4 * i)
    for s, d, keys, v in [(1, 0.5, ["C4", "E4", "G4"], 80), (2, 0.5, ["C4", "E4", "G4"], 76),
                          (3, 0.5, ["B3", "D4", "G4"], 80), (4, 1.5, ["C3", "C4", "E4", "G4"], 90)]:
        for k in keys:
            hpd.note(s, d, k, v)
    midi.write(mid, [tpt, tpt2, strings, timp, glock, hpd], 132)


def regret(mid):
    """End of game without a place: a gentle falling phrase, flute over harp
    and soft strings, settling on A minor."""
    fl = midi.Track(0, FLUTE, 100, 60, reverb=60, name="flute")
    harp = midi.Track(1, HARP, 96, 50, reverb=60, name="harp")
    strings = midi.Track(2, STRINGS, 70, 70, reverb=70, name="strings")
    for s, d, k, v in [(0, 0.5, "E5", 78), (0.5, 0.5, "D5", 72), (1, 0.5, "C5", 70), (1.5, 0.5, "B4", 66),
                       (2, 2.6, "A4", 70)]:
        fl.note(s, d * 0.97 if d < 2 else d, k, v)
    for s, keys in [(0, ["A2", "E3", "A3", "C4"]), (1, ["F2", "C3", "F3", "A3"]), (1.5, ["E2", "B2", "E3", "G#3"]),
                    (2, ["A2", "E3", "A3", "C4", "E4"])]:
        for i, k in enumerate(keys):
            harp.note(s + 0.06 * i, 3.0, k, 70 - 2 * i)
    for s, d, keys in [(0, 1, ["C4", "E4"]), (1, 0.5, ["C4", "F4"]), (1.5, 0.5, ["B3", "E4"]), (2, 2.6, ["A3", "C4", "E4"])]:
        for k in keys:
            strings.note(s, d, k, 56)
    midi.write(mid, [fl, harp, strings], 108)


def rendered(name, score, work, length):
    mid = os.path.join(work, name + ".mid")
    raw = os.path.join(work, name + "-raw.wav")
    score(mid)
    midi.render(mid, raw, SR, room=0.5, damp=0.4, width=0.8, level=0.45)
    x, rate = audio.read_wav(raw)
    start = int(np.argmax(np.abs(x) > 1e-4))
    x = x[start:start + int(length * rate)]
    if len(x) < int(length * rate):
        x = np.pad(x, (0, int(length * rate) - len(x)))
    return audio.fade(x, rate, fade_in=0.002, fade_out=0.45)


def main():
    out, work = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    os.makedirs(work, exist_ok=True)
    # name, signal, peak and RMS ceilings (dBFS), sox output format (the
    # formats the game has always shipped; SDL decodes all of them)
    adpcm = ["-r", "22050", "-e", "ms-adpcm"]
    effects = [
        ("WClick", click(), -3.0, None, ["-r", "22257", "-e", "unsigned-integer", "-b", "8", "-D"]),
        ("WG_Ai", tick(), -6.0, None, ["-r", "22050", "-e", "signed-integer", "-b", "16"]),
        ("WGMil", chime(), -1.5, -18.0, adpcm),
        ("WFGut", rendered("WFGut", flourish, work, 2.94), -1.0, -17.0, adpcm),
        ("WFBad", rendered("WFBad", regret, work, 2.63), -3.0, -20.0, adpcm),
    ]
    for name, x, peak, rms, args in effects:
        tmp = os.path.join(work, name + "-44k.wav")
        audio.write_pcm16(tmp, audio.normalise(x, peak=peak, rms=rms), SR)
        audio.sox_convert(tmp, os.path.join(out, name + ".wav"), args + ["-c", "1"])


if __name__ == "__main__":
    main()
