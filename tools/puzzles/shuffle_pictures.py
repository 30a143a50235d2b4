#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""Deals the picture names VEXIL001 ... VEXIL100 out to the puzzles of puzzles.txt in a fixed
shuffled order, so that a picture's number says nothing about its place in the game.

    /usr/bin/python3 tools/puzzles/shuffle_pictures.py

Rewrites the picture column of tools/puzzles/puzzles.txt in place (comments and spacing are
kept). The random seed is fixed: running it again deals the same pictures. Run pictures.py afterwards,
since every picture file then shows another flag.
"""
import os
import random

SEED = 4048
HERE = os.path.dirname(os.path.abspath(__file__))
LIST = os.path.join(HERE, "puzzles.txt")


def main():
    with open(LIST, encoding="utf-8") as f:
        lines = f.read().split("\n")
    puzzle_rows = [i for i, line in enumerate(lines) if line.split("#", 1)[0].split()]
    numbers = list(range(1, len(puzzle_rows) + 1))
    random.Random(SEED).shuffle(numbers)
    for row, number in zip(puzzle_rows, numbers):
        body, _, comment = lines[row].partition("#")
        fields = body.split()[:3] + [f"VEXIL{number:03d}"]
        lines[row] = f"{fields[0]:>3}  {fields[1]:<12} {fields[2]:<3} {fields[3]}" + (f"  #{comment}" if comment else "")
    with open(LIST, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
