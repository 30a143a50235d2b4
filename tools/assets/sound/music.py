# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""Composes the menu tune "MMusic": a gentle minuet in G major with a trio in
E minor, played by harpsichord, flute, oboe, recorder, harp and strings.

Form (3/4, 16-bar periods): A  A(var)  B  A(ornamented)  C  D  A(final).
It closes on the tonic and opens on the tonic, so the game's restart of the
tune when it has ended sounds like the piece going round again.

Usage: music.py OUT.wav [WORKDIR]
Writes the MIDI score, renders it with FluidSynth and the FluidR3 General MIDI
sound font, and masters it to a mono 16-bit WAV at 32 kHz for lame.
"""
import math
import os
import random
import sys

import numpy as np

import audio
import midi

BPM = 105
BEATS_PER_BAR = 3

# ---------------------------------------------------------------- material
# Melody bars: "NOTE:beats" tokens, "r" is a rest.  Chords: "X" for the whole
# bar or "X:beats Y:beats".

A = {
    "key": "G",
    "chords": ["G", "C", "G", "D", "Em", "C", "D7", "D",
               "G", "C", "G", "Em", "Am", "D7", "G:2 D7:1", "G"],
    "melody": [
        "D5:1 B4:.5 C5:.5 D5:1", "E5:1 C5:.5 D5:.5 E5:1", "D5:.5 C5:.5 B4:1 G4:1", "A4:1 F#4:.5 G4:.5 A4:1",
        "B4:1 G5:.5 F#5:.5 E5:1", "C5:1 E5:.5 D5:.5 C5:1", "E5:.5 D5:.5 C5:.5 B4:.5 A4:1", "F#4:2 r:1",
        "D5:1 B4:.5 C5:.5 D5:1", "E5:1 G5:.5 F#5:.5 E5:1", "D5:.5 E5:.5 D5:.5 C5:.5 B4:1", "G5:1 E5:1 B4:1",
        "C5:1 E5:.5 D5:.5 C5:.5 B4:.5", "A4:1 D5:1 C5:1", "B4:1.5 C5:.5 A4:1", "G4:3",
    ],
}

B = {
    "key": "G",
    "chords": ["D", "A7", "D", "G", "Em", "A7", "D:2 A7:1", "D",
               "D7", "G", "C", "Am", "G", "Em", "Am:1 D7:2", "G"],
    "melody": [
        "A5:1 F#5:.5 G5:.5 A5:1", "G5:1 E5:.5 F#5:.5 G5:1", "F#5:.5 E5:.5 D5:1 A4:1", "B4:.5 C#5:.5 D5:1 B4:1",
        "E5:1.5 F#5:.5 G5:1", "A5:1 G5:.5 E5:.5 C#5:1", "D5:.5 E5:.5 F#5:1 E5:1", "D5:2 r:1",
        "C5:1 A4:.5 B4:.5 C5:1", "B4:1 G4:.5 A4:.5 B4:1", "E5:1 C5:.5 D5:.5 E5:1", "A5:1 E5:1 C5:1",
        "D5:.5 C5:.5 B4:.5 C5:.5 D5:1", "E5:.5 F#5:.5 G5:1 E5:1", "C5:1 A4:1 F#4:1", "G4:3",
    ],
}

C = {
    "key": "Em",
    "chords": ["Em", "Am", "B7", "Em", "C", "Am", "B7", "B7",
               "Em", "Am", "D", "G", "C", "Am", "B7", "Em"],
    "melody": [
        "B4:2 E5:1", "C5:1.5 B4:.5 A4:1", "B4:1 D#5:1 F#5:1", "G5:1.5 F#5:.5 E5:1",
        "C5:.5 D5:.5 E5:1 G5:1", "E5:1 C5:.5 B4:.5 A4:1", "D#5:1 E5:.5 F#5:.5 A5:1", "F#5:2 r:1",
        "B4:2 G5:1", "A5:1.5 G5:.5 E5:1", "F#5:1.5 E5:.5 D5:1", "B4:1 D5:1 G5:1",
        "G5:.5 F#5:.5 E5:1 C5:1", "A4:1 C5:.5 B4:.5 A4:1", "F#4:1 A4:1 D#5:1", "E5:3",
    ],
}

D = {
    "key": "G",
    "chords": ["G", "D", "Em", "Bm", "C", "G", "Am", "D",
               "Em", "Am", "D7", "G", "C", "Am", "D7", "D7"],
    "melody": [
        "D5:1 G5:.5 F#5:.5 G5:1", "A5:1 F#5:.5 E5:.5 D5:1", "G5:1 E5:.5 F#5:.5 G5:1", "F#5:1.5 E5:.5 D5:1",
        "E5:1 G5:.5 E5:.5 C5:1", "B4:1 D5:.5 B4:.5 G4:1", "A4:.5 B4:.5 C5:1 E5:1", "D5:2 r:1",
        "B4:1 E5:1 G5:1", "E5:1.5 D5:.5 C5:1", "C5:1 A4:1 F#4:1", "G4:1 B4:.5 C5:.5 D5:1",
        "G5:1 E5:.5 D5:.5 C5:1", "A4:.5 B4:.5 C5:1 A4:1", "F#4:1 A4:1 C5:1", "D5:1 C5:1 A4:1",
    ],
}

SCALES = {"G": {7, 9, 11, 0, 2, 4, 6}, "Em": {4, 6, 7, 9, 11, 0, 2}}
QUALITY = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10)}

# General MIDI programs (0-based)
HARPSICHORD, HARP, PIZZ, STRINGS, CELLO = 6, 46, 45, 48, 42
OBOE, FLUTE, RECORDER, BASSOON = 68, 73, 74, 70


def parse_notes(bar):
    out = []
    for tok in bar.split():
        name, dur = tok.split(":")
        out.append((None if name == "r" else midi.pitch(name), float(dur)))
    return out


def parse_chords(bar):
    parts = bar.split()
    out, t = [], 0.0
    for p in parts:
        name, dur = (p.split(":") + [None])[:2]
        dur = float(dur) if dur else BEATS_PER_BAR / len(parts)
        root = midi.NAMES[name[0]]
        rest = name[1:]
        if rest.startswith("#"):
            root, rest = root + 1, rest[1:]
        elif rest.startswith("b"):
            root, rest = root - 1, rest[1:]
        pcs = [(root + q) % 12 for q in QUALITY[rest]]
        out.append((t, dur, root % 12, pcs))
        t += dur
    return out


def chord_at(chords, beat):
    for c in chords:
        if c[0] <= beat < c[0] + c[1]:
            return c
    return chords[-1]


def ornament(notes, scale, every=1):
    """Baroque diminution: a quarter note followed by a leap of a third is split
    into two eighths with the passing note between them."""
    out = []
    count = 0
    for i, (p, d) in enumerate(notes):
        nxt = notes[i + 1][0] if i + 1 < len(notes) else None
        if p is not None and nxt is not None and d == 1.0 and 3 <= abs(nxt - p) <= 4:
            count += 1
            if count % every == 0:
                step = 1 if nxt > p else -1
                mid = [q for q in range(p + step, nxt, step) if q % 12 in scale]
                if mid:
                    out += [(p, 0.5), (mid[0], 0.5)]
                    continue
        out.append((p, d))
    return out


def third_below(p, scale):
    """The diatonic third below, for a second voice."""
    q = p - 1
    steps = 0
    while steps < 2:
        if q % 12 in scale:
            steps += 1
            if steps == 2:
                break
        q -= 1
    return q


def voicing(pcs, low=55):
    """Close position above `low`; a seventh chord drops its fifth."""
    if len(pcs) == 4:
        pcs = [pcs[0], pcs[1], pcs[3]]
    notes = []
    for pc in pcs:
        n = low + ((pc - low) % 12)
        notes.append(n)
    return sorted(notes)


def bass_note(pc, low=40):
    return low + ((pc - low) % 12)


class Score:
    def __init__(self, seed=7):
        self.rng = random.Random(seed)
        self.tracks = {}
        self.channel_of = {}

    def track(self, key, program, volume, pan, reverb=50, chorus=0):
        if key not in self.tracks:
            ch = len(self.tracks)
            if ch >= 9:
                ch += 1  # channel 10 is the drum kit
            self.tracks[key] = midi.Track(ch, program, volume, pan, reverb, chorus, key)
        return self.tracks[key]

    def play(self, tr, start, dur, key, vel, legato=0.95, jitter=0.012):
        t = start + self.rng.uniform(-jitter, jitter) if start > 0 else start
        v = vel + self.rng.uniform(-5, 5)
        tr.note(max(0.0, t), dur * legato, key, v)


def phrase_dyn(bar_in_section, beat_in_bar):
    """A gentle swell over each 8-bar phrase and a lean on the downbeat."""
    pos = ((bar_in_section % 8) + beat_in_bar / BEATS_PER_BAR) / 8.0
    return 10 * math.sin(math.pi * pos) + (6 if beat_in_bar == 0 else 0)


def section(score, sec, start_bar, parts, final=False):
    scale = SCALES[sec["key"]]
    for b in range(16):
        t0 = (start_bar + b) * BEATS_PER_BAR
        chords = parse_chords(sec["chords"][b])
        notes = parse_notes(sec["melody"][b])
        last_bar = b == 15
        for part in parts:
            kind = part["kind"]
            tr = score.track(part["track"], part["program"], part["volume"], part["pan"],
                             part.get("reverb", 50), part.get("chorus", 0))
            base = part.get("vel", 80)
            if kind in ("melody", "second"):
                mel = notes
                if part.get("ornament") and not last_bar:
                    mel = ornament(notes, scale, part.get("every", 1))
                t = 0.0
                for p, d in mel:
                    if p is not None:
                        key = p + part.get("octave", 0) * 12
                        if kind == "second":
                            key = third_below(key, scale | set(chord_at(chords, t)[3]))
                        dur = d
                        if final and last_bar:
                            dur = d + 1.5
                        score.play(tr, t0 + t, dur, key, base + phrase_dyn(b, t), part.get("legato", 0.95))
                    t += d
            elif kind == "bass":
                pattern = part.get("pattern", "root3")
                for (ct, cd, root, pcs) in chords:
                    r = bass_note(root)
                    fifth = bass_note((root + 7) % 12)
                    third = bass_note(pcs[1])
                    if pattern == "root3" or last_bar or cd < BEATS_PER_BAR:
                        seq = [(r, cd + (1.5 if final and last_bar else 0))]
                    elif pattern == "root_fifth":
                        seq = [(r, 2.0), (fifth if fifth > r else fifth + 12, 1.0)]
                    else:  # "arp": root, third, fifth
                        seq = [(r, 1.0), (third if third > r else third + 12, 1.0),
                               (fifth if fifth > r else fifth + 12, 1.0)]
                    tt = ct
                    for key, d in seq:
                        score.play(tr, t0 + tt, d, key + part.get("octave", 0) * 12,
                                   base + phrase_dyn(b, tt), part.get("legato", 0.9))
                        tt += d
            elif kind == "oompah":
                for (ct, cd, root, pcs) in chords:
                    v = voicing(pcs, part.get("low", 55))
                    beats = [x for x in (1.0, 2.0) if ct <= x < ct + cd]
                    if last_bar:
                        beats = [0.0] if final else [0.0, 2.0]
                    for x in beats:
                        d = 3.0 if (final and last_bar) else 0.8
                        for k in v:
                            score.play(tr, t0 + x, d, k, base + phrase_dyn(b, x) - 8, 0.9)
            elif kind == "broken":
                for (ct, cd, root, pcs) in chords:
                    v = voicing(pcs, part.get("low", 55))
                    seq = [v[0], v[1], v[2], v[0] + 12, v[2], v[1]]
                    n = int(round(cd / 0.5))
                    if last_bar and not final:
                        n = 4
                    for i in range(n):
                        x = ct + i * 0.5
                        d = 0.5 if not (final and last_bar) else 3.0 - x
                        if final and last_bar and i >= 4:
                            break
                        score.play(tr, t0 + x, d, seq[i % 6], base + phrase_dyn(b, x) - (0 if i % 2 == 0 else 6), 1.0)
            elif kind == "harp":
                for (ct, cd, root, pcs) in chords:
                    v = voicing(pcs, part.get("low", 50))
                    seq = v + [x + 12 for x in v]
                    n = int(round(cd / 0.5))
                    for i in range(min(n, len(seq))):
                        x = ct + i * 0.5
                        ring = cd - i * 0.5 + (1.5 if final and last_bar else 0)
                        score.play(tr, t0 + x, ring, seq[i], base + phrase_dyn(b, x) - i, 1.0)
            elif kind == "pad":
                for (ct, cd, root, pcs) in chords:
                    v = voicing(pcs, part.get("low", 55))
                    d = cd + (1.5 if final and last_bar else 0)
                    for k in v:
                        score.play(tr, t0 + ct, d, k, base + phrase_dyn(b, ct), 1.0, jitter=0.0)


def P(kind, track, program, volume, pan, **kw):
    return dict(kind=kind, track=track, program=program, volume=volume, pan=pan, **kw)


def compose():
    s = Score()
    hm = P("melody", "harpsichord", HARPSICHORD, 112, 64, vel=92)
    hacc = P("oompah", "harpsichord chords", HARPSICHORD, 78, 52, vel=80)
    hbass = P("bass", "harpsichord bass", HARPSICHORD, 100, 70, vel=88, pattern="root_fifth")
    plan = [
        (A, [hm, hacc, hbass]),
        (A, [P("melody", "flute", FLUTE, 100, 58, vel=84, ornament=True, legato=0.97, reverb=60),
             P("broken", "harpsichord chords", HARPSICHORD, 78, 52, vel=74),
             P("bass", "cello", CELLO, 70, 76, vel=70, pattern="root3", reverb=55),
             dict(hbass, pattern="arp", vel=78)]),
        (B, [P("melody", "oboe", OBOE, 92, 60, vel=80, legato=0.93),
             hacc,
             P("bass", "pizzicato", PIZZ, 96, 72, vel=84, pattern="root_fifth")]),
        (A, [dict(hm, ornament=True),
             P("pad", "strings", STRINGS, 52, 64, vel=62, reverb=70),
             P("harp", "harp", HARP, 80, 44, vel=70),
             P("bass", "cello", CELLO, 70, 76, vel=72, pattern="root3", reverb=55)]),
        (C, [P("melody", "flute", FLUTE, 100, 58, vel=84, legato=0.97, reverb=60),
             P("harp", "harp", HARP, 80, 44, vel=72),
             P("pad", "strings", STRINGS, 52, 64, vel=60, reverb=70),
             P("bass", "cello", CELLO, 70, 76, vel=74, pattern="root3", reverb=55)]),
        (D, [P("melody", "recorder", RECORDER, 92, 56, vel=82, legato=0.95, reverb=60),
             P("second", "flute", FLUTE, 100, 58, vel=72, legato=0.97, reverb=60),
             hacc,
             P("bass", "pizzicato", PIZZ, 96, 72, vel=84, pattern="root_fifth")]),
        (A, [dict(hm, ornament=True, every=2),
             P("melody", "flute", FLUTE, 100, 58, vel=74, legato=0.97, reverb=60),
             hacc,
             P("pad", "strings", STRINGS, 52, 64, vel=56, reverb=70),
             P("bass", "cello", CELLO, 70, 76, vel=70, pattern="root3", reverb=55),
             hbass]),
    ]
    for i, (sec, parts) in enumerate(plan):
        section(s, sec, i * 16, parts, final=(i == len(plan) - 1))
    return s, len(plan) * 16


RATE = 32000


def main():
    out = sys.argv[1]
    work = sys.argv[2] if len(sys.argv) > 2 else os.path.dirname(os.path.abspath(out))
    mid = os.path.join(work, "MMusic.mid")
    raw = os.path.join(work, "MMusic-raw.wav")
    s, bars = compose()
    tempo = [(0, BPM)]
    # a small ritardando over the last two bars
    last = (bars - 2) * BEATS_PER_BAR
    for i, f in enumerate((0.97, 0.93, 0.89, 0.85, 0.80, 0.75)):
        tempo.append((last + i, BPM * f))
    midi.write(mid, list(s.tracks.values()), tempo)
    midi.render(mid, raw, RATE, room=0.55, damp=0.45, width=0.8, level=0.45)
    x, rate = audio.read_wav(raw)
    start = int(np.argmax(np.abs(x) > 1e-4))  # no lead-in silence: the loop starts on the note
    x = audio.trim_tail(x[start:], rate, floor_db=-62.0, keep=0.05)
    x = audio.fade(x, rate, fade_in=0.004, fade_out=1.2)
    x = audio.normalise(x, peak=-1.0, rms=-18.0)
    audio.write_pcm16(out, x, rate)


if __name__ == "__main__":
    main()
