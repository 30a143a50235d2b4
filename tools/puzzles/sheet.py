#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the contact sheet of the puzzle set: every picture small, in playing order, with its
number and answer underneath, as the program reads them back from its own DATA01.

    /usr/bin/python3 tools/puzzles/sheet.py READ_BACK OUTPUT

READ_BACK is the output of `vexil-tool puzzles` (number, answer, picture per line).
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
PICTURES = os.path.join(ROOT, "resources", "puzzles")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

COLUMNS = 10
THUMB_W, THUMB_H = 150, 105
PAD = 8
LABEL_H = 20
BLOCK_GAP = 14
BACK = (236, 222, 190)
INK = (74, 42, 18)
RULE = (160, 120, 70)


def main(read_back, output):
    rows = []
    with open(read_back, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) == 3:
                rows.append((int(parts[0]), parts[1], parts[2]))
    if len(rows) != 100:
        sys.exit(f"sheet.py: expected 100 puzzles in {read_back}, found {len(rows)}")

    cell_w, cell_h = THUMB_W + 2 * PAD, THUMB_H + LABEL_H + 2 * PAD
    blocks = 5
    rows_per_block = 20 // COLUMNS
    width = COLUMNS * cell_w + 2 * PAD
    height = blocks * rows_per_block * cell_h + (blocks - 1) * BLOCK_GAP + 2 * PAD
    sheet = Image.new("RGB", (width, height), BACK)
    draw = ImageDraw.Draw(sheet)
    font = ImageFont.truetype(FONT, 13)

    for i, (number, answer, picture) in enumerate(rows):
        block, k = divmod(i, 20)
        r, c = divmod(k, COLUMNS)
        x = PAD + c * cell_w + PAD
        y = PAD + (block * rows_per_block + r) * cell_h + block * BLOCK_GAP + PAD
        thumb = Image.open(os.path.join(PICTURES, picture + ".png")).convert("RGB")
        thumb = thumb.resize((THUMB_W, THUMB_H), Image.LANCZOS)
        sheet.paste(thumb, (x, y))
        draw.rectangle((x - 1, y - 1, x + THUMB_W, y + THUMB_H), outline=RULE)
        label = f"{number}. {answer}"
        tw = draw.textlength(label, font=font)
        draw.text((x + (THUMB_W - tw) / 2, y + THUMB_H + 4), label, fill=INK, font=font)
        if block and k == 0:
            ly = y - PAD - BLOCK_GAP / 2
            draw.line((PAD, ly, width - PAD, ly), fill=RULE, width=2)

    # Full colour: a 256-colour palette turns the flags' reds and blues turquoise and blotchy.
    sheet.save(output, optimize=True)
    print(f"{output}: {os.path.getsize(output) // 1024} KB")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
