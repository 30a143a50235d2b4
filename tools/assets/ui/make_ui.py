#!/usr/bin/python3
"""Builds the button pieces, the blank template, the dialog texture and the main background.

Usage: make_ui.py [pieces] [gfree] [fo] [bg] [preview]   (no argument: everything)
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


STEPS = {"pieces": do_pieces, "gfree": do_gfree, "fo": do_fo, "bg": do_bg, "preview": do_preview}

if __name__ == "__main__":
    os.makedirs(PICS, exist_ok=True)
    os.makedirs(ART, exist_ok=True)
    wanted = sys.argv[1:] or list(STEPS)
    for w in wanted:
        if w not in STEPS:
            sys.exit(f"unknown step {w!r}; known: {' '.join(STEPS)}")
        STEPS[w]()
