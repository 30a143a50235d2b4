# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""The 32 letter tiles Bu01a … Bu32y: a gilded letter of the game's font on a red lacquer tile."""
import numpy as np

from common import (blank, layer, over, down, bevel, blur, dilate, noise, radial, vgrad,
                    rrect_mask, text_mask, game_font, ramp, gold_fill, shadow, ellipse_mask,
                    RED_RAMP, rgb)

NAMES = ["Bu01a", "Bu02b", "Bu03v", "Bu04g", "Bu05d", "Bu06e", "Bu07g", "Bu08z", "Bu09i", "Bu10i",
         "Bu11k", "Bu12l", "Bu13m", "Bu14n", "Bu15o", "Bu16p", "Bu17r", "Bu18s", "Bu19t", "Bu20u",
         "Bu21f", "Bu22h", "Bu23c", "Bu24c", "Bu25s", "Bu26s", "Bu27t", "Bu28i", "Bu29m", "Bu30e",
         "Bu31u", "Bu32y"]

W, H = 125, 175
K = 4                      # drawn at four times the size
CAP = 344                  # cap height at 4× (about half the tile)
MAX_INK_W = 392            # widest letter ink at 4×


def tile_base():
    w, h = W * K, H * K
    out = blank(w, h)
    outer = rrect_mask(w, h, (2, 2, w - 3, h - 3), 15 * K)
    # soft contact shadow inside the transparent margin
    rim_in = rrect_mask(w, h, (7 * K, 7 * K, w - 7 * K - 1, h - 7 * K - 1), 10 * K)
    # gold rim: bevelled frame
    rim = np.clip(outer - rim_in, 0, 1)
    sh = bevel(outer, 3 * K) - 0.8 * bevel(rim_in, 2 * K)
    tone = 0.55 + 0.12 * (1 - vgrad(w, h))
    out = over(out, gold_fill(rim, np.clip(sh, -1, 1), tone))
    # red lacquer field, lit from the upper left, with a faint grain
    yy, xx = np.mgrid[0:h, 0:w]
    r = radial(w, h, w * 0.35, h * 0.28, h * 0.95)
    grain = noise(w, h, 24, 7)
    t = 0.78 - 0.5 * r + 0.06 * (grain - 0.5)
    field = layer(rim_in, ramp(t, RED_RAMP))
    out = over(out, field)
    # inner dark hairline and a thin gold fillet
    line_o = rrect_mask(w, h, (10 * K, 10 * K, w - 10 * K - 1, h - 10 * K - 1), 8 * K)
    line_i = rrect_mask(w, h, (11 * K, 11 * K, w - 11 * K - 1, h - 11 * K - 1), 7 * K)
    fil = np.clip(line_o - line_i, 0, 1)
    out = over(out, layer(fil, rgb("d9a441") * 0.9))
    # inner shadow under the rim
    inner_sh = blur(1 - rim_in, 3 * K) * rim_in * 0.55
    out = over(out, layer(inner_sh, (0.1, 0, 0)))
    # four small gilt studs in the corners
    for cx, cy in ((16, 16), (W - 17, 16), (16, H - 17), (W - 17, H - 17)):
        m = ellipse_mask(w, h, ((cx - 2.4) * K, (cy - 2.4) * K, (cx + 2.4) * K, (cy + 2.4) * K))
        out = over(out, gold_fill(m, bevel(m, K), 0.6))
    # glossy sheen over the top third
    gloss = rim_in * np.clip(1 - (yy / (h * 0.45)), 0, 1) ** 2 * 0.10
    out = over(out, layer(gloss, (1, 0.95, 0.9)))
    return out


def letter_mask(ch):
    w, h = W * K, H * K
    size = int(round(400 * CAP / 285.0))
    f = game_font(size)
    l, t, r, b = f.getbbox(ch)
    ink_w = r - l
    scale, stretch = 1.0, 1.0
    if ink_w > MAX_INK_W:
        k = MAX_INK_W / ink_w
        scale, stretch = k ** 0.5, k ** 0.5
        f = game_font(int(round(size * scale)))
        l, t, r, b = f.getbbox(ch)
    # place by the cap box so that all letters share one baseline
    cap_l, cap_t, cap_r, cap_b = f.getbbox("Н")
    cap_h = cap_b - cap_t
    base_y = h / 2 + cap_h / 2 + 4 * K       # baseline, a touch below the middle
    ink_cy = base_y - cap_b + (t + b) / 2.0
    return text_mask(w, h, ch, None, centre=(w / 2, ink_cy), font=f, stretch_x=stretch)


def make(i):
    ch = chr(0x410 + i)
    w, h = W * K, H * K
    base = tile_base_cached()
    m = letter_mask(ch)
    outline = dilate(m, 3.2 * K)
    out = base.copy()
    out = over(out, shadow(outline, 2.5 * K, 3.5 * K, 2.5 * K, 0.75))
    out = over(out, layer(outline, rgb("2b0503")))
    sh = bevel(m, 2.2 * K)
    tone = 0.78 - 0.30 * vgrad(w, h, h * 0.25, h * 0.8)
    out = over(out, gold_fill(m, sh, tone))
    return down(out, K)


_BASE = []


def tile_base_cached():
    if not _BASE:
        _BASE.append(tile_base())
    return _BASE[0]


def items():
    for i in range(32):
        yield NAMES[i], make(i)
