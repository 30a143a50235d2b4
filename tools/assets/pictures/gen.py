#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws every still picture of the game into resources/pictures and the contact sheet
docs/art/pictures-sheet.png.  Usage: gen.py [group ...]  (groups: letters, icons, frames, art)."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image  # noqa: E402

import common  # noqa: E402
import sheet  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
OUT = os.path.join(ROOT, "resources", "pictures")
GROUPS = ["letters", "icons", "frames", "art"]


def write(name, pic):
    if name.endswith(".jpg"):
        img = pic if isinstance(pic, Image.Image) else common.to_image(pic)
        path = os.path.join(OUT, name)
        img.convert("RGB").save(path, "JPEG", quality=90, optimize=True, progressive=False)
        return img.convert("RGB")
    path = os.path.join(OUT, name + ".png")
    img = common.save_png(pic, path)
    # lossless recompression; keep RGBA at 8 bits (colour type 6) as the game expects
    subprocess.run(["optipng", "-quiet", "-o2", "-nc", "-nb", "-strip", "all", path], check=True)
    return img


def main(argv):
    groups = argv or GROUPS
    made = []
    for g in GROUPS:
        mod = __import__(g)
        if g in groups:
            for name, pic in mod.items():
                img = write(name, pic)
                made.append((name, img))
                print("%-16s %dx%d" % (name, img.width, img.height))
        else:
            for name in mod.NAMES:
                path = os.path.join(OUT, name if name.endswith(".jpg") else name + ".png")
                if os.path.exists(path):
                    made.append((name, Image.open(path)))
    sheet.make(made, os.path.join(ROOT, "docs", "art", "pictures-sheet.png"))


if __name__ == "__main__":
    main(sys.argv[1:])
