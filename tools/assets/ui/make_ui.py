#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the button pieces, the blank template, the dialog texture and the main background.

Usage: make_ui.py [pieces] [gfree] [fo] [bg] [preview] [check]   (no argument: all of them)
Outputs go to resources/pictures/ and docs/art/ of the repository this file lives in.
"""
import os
import sys

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
PICS = os.path.join(ROOT, "resources", "pictures")
ART = os.path.join(ROOT, "docs", "art")
sys.path.insert(0, HERE)


def do_pieces():
    import pieces
    for p in pieces.write_all(PICS):
        print("wrote", os.path.relpath(p, ROOT))


def do_gfree():
    p = os.path.join(PICS, "GFree.png")
    a = np.zeros((10, 10, 4), np.uint8)
    a[..., :3] = 255
    Image.fromarray(a, "RGBA").save(p)
    print("wrote", os.path.relpath(p, ROOT))


def do_fo():
    import paper
    p = os.path.join(PICS, "Fo.jpg")
    paper.make_tile(155, 110).save(p, quality=93, subsampling=0, optimize=True)
    print("wrote", os.path.relpath(p, ROOT))


def do_bg():
    import backdrop
    p = os.path.join(PICS, "BG.jpg")
    backdrop.make_background(os.path.join(HERE, "node_modules", "world-atlas")).save(
        p, quality=90, subsampling=0, optimize=True, progressive=False)
    print("wrote", os.path.relpath(p, ROOT))


def do_preview():
    import preview
    p = os.path.join(ART, "ui-preview.png")
    preview.make_sheet(PICS).save(p, optimize=True)
    print("wrote", os.path.relpath(p, ROOT))


def do_check():
    """Checks the outputs against what the game's painter expects of them."""
    def png_type(path):
        with open(path, "rb") as f:
            head = f.read(26)
        return head[24], head[25]  # bit depth, colour type

    problems = []
    import pieces
    for name, (capw, h) in pieces.SETS.items():
        for sfx in ("", "L"):
            for part, w in (("Left", capw), ("Right", capw), ("Telo", 1)):
                p = os.path.join(PICS, f"{name}_{part}{sfx}.png")
                im = Image.open(p)
                if im.size != (w, h) or png_type(p) != (8, 6):
                    problems.append(f"{p}: {im.size}, type {png_type(p)}")
    telo = np.asarray(Image.open(os.path.join(PICS, "B29_Telo.png")))
    for row, rgb in ((3, (251, 217, 217)), (14, (192, 9, 9)), (26, (137, 0, 0))):
        if tuple(telo[row, 0, :3]) != rgb or telo[row, 0, 3] != 255:
            problems.append(f"B29_Telo row {row} is {tuple(telo[row, 0])}, wanted {rgb}")
    if not (100 <= telo[0, 0, 3] <= 160 and 80 <= telo[27, 0, 3] <= 180):
        problems.append("B29_Telo: top row or shadow row is not half-transparent")
    g = np.asarray(Image.open(os.path.join(PICS, "GFree.png")))
    if g.shape != (10, 10, 4) or (g[..., :3] != 255).any() or (g[..., 3] != 0).any():
        problems.append("GFree.png is not 10 x 10 transparent white")
    for name, size in (("Fo.jpg", (155, 110)), ("BG.jpg", (1680, 1050))):
        im = Image.open(os.path.join(PICS, name))
        if im.format != "JPEG" or im.size != size:
            problems.append(f"{name}: {im.format} {im.size}")
    fo = np.asarray(Image.open(os.path.join(PICS, "Fo.jpg")).convert("L")).astype(float)
    seam = max(np.abs(fo[:, 0] - fo[:, -1]).mean(), np.abs(fo[0] - fo[-1]).mean())
    inner = max(np.abs(np.diff(fo, axis=1)).mean(), np.abs(np.diff(fo, axis=0)).mean())
    if seam > 2.0 * inner:
        problems.append(f"Fo.jpg seam step {seam:.2f} against {inner:.2f} inside")
    for p in problems:
        print("PROBLEM", p)
    if problems:
        sys.exit(1)
    print("check: all outputs as expected")


STEPS = {"pieces": do_pieces, "gfree": do_gfree, "fo": do_fo, "bg": do_bg, "preview": do_preview,
         "check": do_check}

if __name__ == "__main__":
    os.makedirs(PICS, exist_ok=True)
    os.makedirs(ART, exist_ok=True)
    wanted = sys.argv[1:] or list(STEPS)
    for w in wanted:
        if w not in STEPS:
            sys.exit(f"unknown step {w!r}; known: {' '.join(STEPS)}")
        STEPS[w]()
