# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""A tiny Standard MIDI File writer (format 1) and the fluidsynth render step.

Notes are given in beats; the writer turns them into ticks. Each track owns one
channel and one General MIDI program.
"""
import os
import struct
import subprocess

PPQ = 480
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"

NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def pitch(name):
    """'C#5' -> 73, 'Bb3' -> 58 (C4 = 60)."""
    letter, rest = name[0], name[1:]
    semis = NAMES[letter]
    while rest and rest[0] in "#b":
        semis += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + semis


def _varlen(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append((n & 0x7F) | 0x80)
        n >>= 7
    return bytes(reversed(out))


class Track:
    def __init__(self, channel, program, volume=100, pan=64, reverb=40, chorus=0, name=""):
        self.channel = channel
        self.program = program
        self.volume = volume
        self.pan = pan
        self.reverb = reverb
        self.chorus = chorus
        self.name = name
        self.events = []  # (tick, order, bytes)

    def note(self, start, length, key, velocity):
        """start and length in beats; key a MIDI number or a name."""
        if isinstance(key, str):
            key = pitch(key)
        t0 = int(round(start * PPQ))
        t1 = max(t0 + 1, int(round((start + length) * PPQ)))
        v = max(1, min(127, int(round(velocity))))
        self.events.append((t0, 1, bytes([0x90 | self.channel, key, v])))
        self.events.append((t1, 0, bytes([0x80 | self.channel, key, 0])))

    def control(self, start, number, value):
        t = int(round(start * PPQ))
        self.events.append((t, -1, bytes([0xB0 | self.channel, number, max(0, min(127, int(value)))])))

    def chunk(self):
        head = [
            (0, -3, b"\xff\x03" + _varlen(len(self.name)) + self.name.encode()),
            (0, -2, bytes([0xC0 | self.channel, self.program])),
            (0, -2, bytes([0xB0 | self.channel, 7, self.volume])),
            (0, -2, bytes([0xB0 | self.channel, 10, self.pan])),
            (0, -2, bytes([0xB0 | self.channel, 91, self.reverb])),
            (0, -2, bytes([0xB0 | self.channel, 93, self.chorus])),
        ]
        data = b""
        now = 0
        for t, _, ev in sorted(head + self.events, key=lambda e: (e[0], e[1])):
            data += _varlen(t - now) + ev
            now = t
        data += _varlen(0) + b"\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(data)) + data


def write(path, tracks, tempo):
    """tempo: a number (bpm) or a list of (beat, bpm) changes."""
    if not isinstance(tempo, list):
        tempo = [(0, tempo)]
    meta = b""
    now = 0
    for beat, bpm in tempo:
        t = int(round(beat * PPQ))
        us = int(round(60_000_000 / bpm))
        meta += _varlen(t - now) + b"\xff\x51\x03" + us.to_bytes(3, "big")
        now = t
    meta += b"\x00\xff\x2f\x00"
    out = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks) + 1, PPQ)
    out += b"MTrk" + struct.pack(">I", len(meta)) + meta
    for tr in tracks:
        out += tr.chunk()
    with open(path, "wb") as f:
        f.write(out)


def render(mid_path, wav_path, rate, room=0.6, damp=0.4, width=0.8, level=0.5, gain=0.5):
    """Renders a MIDI file to a stereo 16-bit WAV with FluidR3 and its reverb."""
    cmd = [
        "fluidsynth", "-ni", "-q",
        "-r", str(rate),
        "-g", str(gain),
        "-o", "synth.reverb.active=1",
        "-o", f"synth.reverb.room-size={room}",
        "-o", f"synth.reverb.damp={damp}",
        "-o", f"synth.reverb.width={width}",
        "-o", f"synth.reverb.level={level}",
        "-o", "synth.chorus.active=1",
        "-o", "synth.cpu-cores=1",
        "-F", wav_path,
        SOUNDFONT, mid_path,
    ]
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, env={**os.environ, "LANG": "C"})
