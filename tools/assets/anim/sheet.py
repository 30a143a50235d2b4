#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""Contact sheet for review: frames of every animation (on the menu's dark red and on
parchment) and the six continent flag strips magnified three times.

Usage: sheet.py PICTURES_DIR OUT_PNG
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFont, ImageSequence

GIFS = ["GSv", "GLeft", "GRight", "GEndGame", "StarR0", "StarY0", "StarG0", "GGlobusD",
        "GChampions", "GAboutFlags", "GAboutCompass"]
STRIPS = ["ILEuro", "ILAsia", "ILNAme", "ILSAme", "ILOcea", "ILAfri"]
SHOWN = 5          # frames shown per animation: the first and four spread over the loop
BACKS = [(100, 0, 0), (238, 224, 186)]
PAGE = (46, 30, 22)
TEXT = (250, 222, 140)
PAD = 8


def font(size):
    for path in ("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                 "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"):
        if os.path.exists(path):
            return ImageFont.truetype(path, size)
    return ImageFont.load_default()


def frames_of(path):
    im = Image.open(path)
    return [f.convert("RGBA") for f in ImageSequence.Iterator(im)]


def gif_tile(name, frames, label_font):
    w, h = frames[0].size
    n = len(frames)
    picks = sorted({0} | {round(n * k / SHOWN) % n for k in range(1, SHOWN)})
    zoom = 2 if max(w, h) <= 60 else 1
    fw, fh = w * zoom, h * zoom
    tile = Image.new("RGB", (len(picks) * (fw + 4) + PAD, 2 * (fh + 4) + 22), PAGE)
    d = ImageDraw.Draw(tile)
    d.text((0, 2), f"{name}  {w} x {h}, {n} frames" + (f", shown {zoom}x" if zoom > 1 else ""),
           fill=TEXT, font=label_font)
    for row, back in enumerate(BACKS):
        for j, k in enumerate(picks):
            b = Image.new("RGBA", (w, h), back + (255,))
            b.alpha_composite(frames[k])
            b = b.resize((fw, fh), Image.NEAREST).convert("RGB")
            tile.paste(b, (j * (fw + 4), 20 + row * (fh + 4)))
    return tile


def main(pic_dir, out):
    label = font(13)
    tiles = [gif_tile(n, frames_of(os.path.join(pic_dir, n + ".gif")), label) for n in GIFS]
    strips = []
    for n in STRIPS:
        s = Image.open(os.path.join(pic_dir, n + ".png")).convert("RGBA")
        s = s.resize((s.width * 3, s.height * 3), Image.NEAREST)
        strips.append((n, s))
    width = max(1200, max(s.width for _, s in strips) + PAD * 2)
    # Lay the animation tiles out in rows.
    rows, row, x = [], [], PAD
    for t in tiles:
        if row and x + t.width > width:
            rows.append(row)
            row, x = [], PAD
        row.append(t)
        x += t.width + PAD
    rows.append(row)
    height = PAD + sum(max(t.height for t in r) + PAD for r in rows)
    height += 24 + len(strips) * (36 + 22) + PAD
    sheet = Image.new("RGB", (width, height), PAGE)
    d = ImageDraw.Draw(sheet)
    y = PAD
    for r in rows:
        x = PAD
        for t in r:
            sheet.paste(t, (x, y))
            x += t.width + PAD
        y += max(t.height for t in r) + PAD
    d.text((PAD, y + 4), "Continent flag lists, 14 x 12 pictures shown 3x, picture 0 first",
           fill=TEXT, font=label)
    y += 24
    for n, s in strips:
        d.text((PAD, y), f"{n}  ({s.width // 42} pictures)", fill=TEXT, font=label)
        back = Image.new("RGBA", s.size, (255, 255, 255, 255))
        back.alpha_composite(s)
        sheet.paste(back.convert("RGB"), (PAD, y + 18))
        y += 36 + 22
    sheet.save(out, optimize=True)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
