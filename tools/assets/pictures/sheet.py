# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""Contact sheet of every picture, with names and sizes, for a reviewer."""
import numpy as np
from PIL import Image, ImageDraw, ImageFont

import common

SHEET_W = 1800
PAD = 14


def checker(w, h, s=8):
    yy, xx = np.mgrid[0:h, 0:w]
    c = ((xx // s + yy // s) % 2).astype(np.uint8)
    a = np.where(c[..., None] == 1, [214, 205, 188], [236, 229, 214]).astype(np.uint8)
    return Image.fromarray(a, "RGB").convert("RGBA")


def thumb(img):
    w, h = img.size
    k = min(300 / w, 220 / h, 3.0 if max(w, h) <= 24 else 2.0 if max(w, h) <= 64 else 1.0)
    if abs(k - 1.0) < 1e-6:
        return img.convert("RGBA")
    resample = Image.NEAREST if k >= 2 and max(w, h) <= 24 else Image.LANCZOS
    return img.convert("RGBA").resize((max(1, round(w * k)), max(1, round(h * k))), resample)


def make(made, path):
    label_font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 13)
    title_font = common.game_font(40)
    cells = []
    for name, img in made:
        t = thumb(img)
        label = "%s  %d×%d%s" % (name.replace(".jpg", ""), img.width, img.height,
                                 "  JPEG" if name.endswith(".jpg") else "")
        lw = int(label_font.getlength(label))
        cw = max(t.width, lw) + 2 * PAD
        ch = t.height + 2 * PAD + 20
        cells.append((t, label, cw, ch))
    # shelf packing
    rows, row, x = [], [], PAD
    for c in cells:
        if row and x + c[2] > SHEET_W - PAD:
            rows.append(row)
            row, x = [], PAD
        row.append(c)
        x += c[2]
    if row:
        rows.append(row)
    top = 70
    height = top + sum(max(c[3] for c in r) for r in rows) + PAD
    out = Image.new("RGBA", (SHEET_W, height), (246, 238, 220, 255))
    d = ImageDraw.Draw(out)
    d.text((PAD, 12), "Вексилы — pictures and icons", font=title_font, fill=(110, 10, 10))
    y = top
    for r in rows:
        x = PAD
        rh = max(c[3] for c in r)
        for t, label, cw, ch in r:
            bg = checker(cw - 8, rh - 8)
            out.alpha_composite(bg, (x + 4, y + 4))
            out.alpha_composite(t, (x + (cw - t.width) // 2, y + PAD))
            d.text((x + PAD // 2 + 2, y + rh - 26), label, font=label_font, fill=(60, 10, 10))
            x += cw
        y += rh
    out.convert("RGB").save(path, "PNG", optimize=True)
