#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the six continent flag strips ILEuro ... ILAfri (14 x 12 RGBA pictures side by side).

Each flag is rendered from the flag-icons SVG of its country at 8x size, reduced by area
averaging to a 14 x 10 field in the middle of the 14 x 12 cell, and given a thin darker rim so
that white flags still read on a white list. Rows without a flag-icons picture are drawn here.

The country lists replace pure red pixels (255, 0, 0) by the list's brush colour, so no flag
pixel may be pure red; fully transparent pixels carry exactly that red, so a list that keys on
it and a list that honours alpha both show the brush there.
"""
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

import countries

HERE = os.path.dirname(os.path.abspath(__file__))
SVG_DIR = os.path.join(HERE, "node_modules", "flag-icons", "flags", "4x3")
CELL_W, CELL_H = 14, 12
FLAG_W, FLAG_H = 14, 10
FLAG_TOP = 1
SS = 8  # supersampling factor for the SVG render
KEY = (255, 0, 0)


def render_svg(code, tmp):
    out = os.path.join(tmp, code + ".png")
    subprocess.run(["rsvg-convert", "-w", str(FLAG_W * SS), "-h", str(FLAG_H * SS),
                    os.path.join(SVG_DIR, code + ".svg"), "-o", out], check=True)
    big = np.asarray(Image.open(out).convert("RGBA"), dtype=np.float64) / 255.0
    # Area average in premultiplied space, so transparent parts (Nepal) do not bleed black.
    a = big[..., 3:4]
    pm = np.concatenate([big[..., :3] * a, a], axis=2)
    small = pm.reshape(FLAG_H, SS, FLAG_W, SS, 4).mean(axis=(1, 3))
    alpha = small[..., 3:4]
    rgb = np.where(alpha > 1e-6, small[..., :3] / np.maximum(alpha, 1e-6), 0.0)
    return np.concatenate([rgb, alpha], axis=2)


def drawn_serbia_montenegro():
    # The blue-white-red tricolour of Serbia and Montenegro (2003-2006).
    f = np.zeros((FLAG_H, FLAG_W, 4))
    f[..., 3] = 1.0
    bands = [(0x21, 0x40, 0x9a), (0xff, 0xff, 0xff), (0xc6, 0x36, 0x3c)]
    edges = [0, 3, 7, 10]  # 3 / 4 / 3 rows: the middle band gets the odd row
    for (r, g, b), y0, y1 in zip(bands, edges, edges[1:]):
        f[y0:y1, :, :3] = np.array([r, g, b]) / 255.0
    return f


def add_rim(flag):
    """Darken the outermost ring a little: a soft edge that keeps pale flags visible."""
    out = flag.copy()
    rim = np.zeros(flag.shape[:2], bool)
    rim[0, :] = rim[-1, :] = rim[:, 0] = rim[:, -1] = True
    shade = np.array([0.16, 0.10, 0.06])
    k = 0.30
    out[rim, :3] = out[rim, :3] * (1 - k) + shade * k
    # Nepal's pennant has no rectangle to frame: only frame opaque parts.
    return out


def unknown_sign():
    """A small white flag on a wooden pole with a dark question mark."""
    c = np.zeros((CELL_H, CELL_W, 4))
    wood = np.array([0x7a, 0x4a, 0x22]) / 255.0
    wood_hi = np.array([0xb0, 0x78, 0x3c]) / 255.0
    gold = np.array([0xe8, 0xb8, 0x30]) / 255.0
    ink = np.array([0x5a, 0x10, 0x10]) / 255.0
    edge = np.array([0x6e, 0x66, 0x5a]) / 255.0
    paper = np.array([0xfb, 0xf8, 0xf0]) / 255.0
    shade = np.array([0xdd, 0xd6, 0xc8]) / 255.0

    def put(x, y, col):
        c[y, x, :3] = col
        c[y, x, 3] = 1.0

    put(1, 0, gold)                       # finial
    for y in range(1, CELL_H):
        put(1, y, wood if y > 1 else wood_hi)
    put(0, CELL_H - 1, wood)
    put(2, CELL_H - 1, wood)              # little foot
    x0, x1, y0, y1 = 2, 13, 1, 9          # cloth box, inclusive
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            border = y in (y0, y1) or x == x1
            put(x, y, edge if border else (shade if x >= x1 - 2 else paper))
    q = ["###",   # question mark, 3 x 5 plus dot, centred in the cloth
         "..#",
         ".##",
         ".#.",
         "...",
         ".#."]
    for j, row in enumerate(q):
        for i, ch in enumerate(row):
            if ch == "#":
                put(6 + i, 2 + j, ink)
    return c


def to_cell(flag):
    cell = np.zeros((CELL_H, CELL_W, 4))
    cell[FLAG_TOP:FLAG_TOP + FLAG_H, :, :] = flag
    return cell


def finish(strip):
    img = np.clip(np.rint(strip * 255.0), 0, 255).astype(np.uint8)
    opaque = img[..., 3] > 0
    pure = opaque & (img[..., 0] == 255) & (img[..., 1] == 0) & (img[..., 2] == 0)
    img[pure, 0] = 254
    img[~opaque, :3] = KEY
    return img


def main(out_dir, listing):
    lines = []
    with tempfile.TemporaryDirectory() as tmp:
        for list_name, continent, rows in countries.CONTINENTS:
            cells = []
            lines.append(f"{list_name} ({continent}, {len(rows)} pictures)")
            for i, (name, code) in enumerate(rows):
                if i == 0:
                    cell = unknown_sign()
                elif code is None:
                    cell = to_cell(add_rim(drawn_serbia_montenegro()))
                else:
                    cell = to_cell(add_rim(render_svg(code, tmp)))
                cells.append(cell)
                lines.append(f"{i}\t{name}\t{code if code else 'drawn'}")
            lines.append("")
            strip = np.concatenate(cells, axis=1)
            Image.fromarray(finish(strip), "RGBA").save(os.path.join(out_dir, list_name + ".png"))
    with open(listing, "w", encoding="utf-8") as fh:
        fh.write("# Continent flag lists: picture index, country name, flag-icons ISO code or 'drawn'.\n")
        fh.write("# Picture 0 of every list is the unknown-country sign, drawn by flags.py.\n\n")
        fh.write("\n".join(lines))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
