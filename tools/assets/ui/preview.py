# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""A review sheet: button faces in every colour scheme, plain and lit, the dialog texture tiled,
and the main background at the smallest window size."""
import os

from PIL import Image, ImageDraw, ImageFont

import pieces

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SIZES = [(100, 30), (200, 45), (300, 60), (32, 30), (48, 45), (64, 60)]


def tiled(tile, w, h):
    out = Image.new("RGB", (w, h))
    for y in range(0, h, tile.height):
        for x in range(0, w, tile.width):
            out.paste(tile, (x, y))
    return out


def make_sheet(pics):
    font = ImageFont.truetype(FONT, 13)
    small = ImageFont.truetype(FONT, 11)
    fo = Image.open(os.path.join(pics, "Fo.jpg")).convert("RGB")
    bg = Image.open(os.path.join(pics, "BG.jpg")).convert("RGB").resize((760, 500), Image.LANCZOS)

    gap = 12
    block_w = sum(w for w, _ in SIZES) + gap * (len(SIZES) - 1)
    label_w = 70
    row_h = 60 + gap
    bars_h = 28 + len(pieces.SCHEMES) * row_h
    sheet_w = max(label_w + 2 * block_w + 3 * gap + 20, 4 * 155 + 760 + 3 * gap)
    sheet_h = bars_h + gap + 22 + 500 + gap
    sheet = tiled(fo, sheet_w, sheet_h).convert("RGBA")
    d = ImageDraw.Draw(sheet)
    ink = (90, 10, 10)
    x_plain = label_w + gap
    x_lit = x_plain + block_w + 20 + gap
    d.text((x_plain, 6), "plain", font=font, fill=ink)
    d.text((x_lit, 6), "lit (hover / focus)", font=font, fill=ink)
    for i, scheme in enumerate(pieces.SCHEMES):
        y = 28 + i * row_h
        d.text((8, y + 22), scheme, font=font, fill=ink)
        for x0, lit in ((x_plain, False), (x_lit, True)):
            x = x0
            for w, h in SIZES:
                face = pieces.compose_bar(pics, w, h, scheme, lit)
                sheet.alpha_composite(face, (x, y + (60 - h) // 2))
                if w >= 100:
                    cap = "Menu"
                    tw = d.textlength(cap, font=font)
                    d.text((x + (w - tw) / 2, y + (60 - h) // 2 + (h - 1) / 2 - 9), cap, font=font,
                           fill=(255, 255, 255))
                x += w + gap
    y = bars_h + gap
    d.text((8, y), "Fo.jpg tiled 4 x 3", font=small, fill=ink)
    d.text((4 * 155 + 2 * gap, y), "BG.jpg at 760 x 500", font=small, fill=ink)
    y += 18
    block = tiled(fo, 4 * 155, 3 * 110)
    sheet.paste(block, (gap, y))
    d.rectangle((gap - 1, y - 1, gap + 4 * 155, y + 3 * 110), outline=(120, 60, 30))
    sheet.paste(bg, (4 * 155 + 2 * gap, y))
    return sheet.convert("RGB")
