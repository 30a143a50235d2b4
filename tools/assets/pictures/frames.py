# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""Frames, strips, scrolls, photo placeholders and the account dialog's backdrop."""
import math

import numpy as np
from PIL import Image

from common import (blank, layer, over, down, bevel, blur, noise, radial, vgrad,
                    rgb, ramp, gold_fill, shadow, ellipse_mask, rrect_mask, poly_mask, to_image,
                    GOLD_RAMP, RED_RAMP, PARCH_RAMP)

LIGHT = np.array([-0.55, -0.75, 0.6])


def light(hf):
    """Lambert-like term (-1..1) of a height field lit from the upper left."""
    gy, gx = np.gradient(hf)
    n = np.stack([-gx, -gy, np.ones_like(hf)], axis=-1)
    n /= np.linalg.norm(n, axis=-1, keepdims=True)
    lv = LIGHT / np.linalg.norm(LIGHT)
    return np.clip((n @ lv - lv[2]) * 2.2, -1, 1)


def edge_distance(w, h):
    yy, xx = np.mgrid[0:h, 0:w].astype(float) + 0.5
    d = np.minimum(np.minimum(xx, w - xx), np.minimum(yy, h - yy))
    # coordinate along the nearer side, for running ornaments
    along = np.where(np.minimum(xx, w - xx) < np.minimum(yy, h - yy), yy, xx)
    return d, along


def parchment(w, h, seed, dark=0.0):
    n1 = noise(w, h, max(8, w / 10), seed)
    n2 = noise(w, h, 3, seed + 1, octaves=2)
    stains = noise(w, h, max(10, w / 5), seed + 2, octaves=3)
    rr = radial(w, h, w / 2, h / 2, math.hypot(w, h) / 2)
    t = 0.92 - 0.35 * rr ** 2 + 0.10 * (n1 - 0.5) + 0.05 * (n2 - 0.5) - 0.10 * np.clip(stains - 0.62, 0, 1) * 3
    return ramp(t - dark, PARCH_RAMP)


def picture_frame(w, h, border, k, seed=3, liner="red"):
    """Gilded moulding with beads, a velvet liner and an inner lip; returns (array, window mask)."""
    W, H = w * k, h * k
    B = border * k
    d, along = edge_distance(W, H)
    u = d / B                                # 0 at the outer edge, 1 at the window
    hf = np.zeros((H, W))
    # main moulding with a twisted rope running along it
    m1 = (u >= 0.04) & (u < 0.38)
    x = (u - 0.04) / 0.34
    strand = np.abs(np.sin(math.pi * (along + 1.3 * d) / (0.32 * B))) ** 0.6
    hf += np.where(m1, np.sin(math.pi * np.clip(x, 0, 1)) ** 0.7 * (0.55 + 0.45 * strand) * 0.22 * B, 0)
    # row of beads
    m2 = (u >= 0.40) & (u < 0.53)
    pitch = 0.16 * B
    ph = (along % pitch) / pitch - 0.5
    r = np.hypot(ph * pitch, (u - 0.465) * B) / (0.065 * B)
    hf += np.where(m2 & (r < 1), np.sqrt(np.clip(1 - r ** 2, 0, 1)) * 0.06 * B, 0)
    # inner lip
    m4 = (u >= 0.78) & (u < 0.94)
    x4 = (u - 0.78) / 0.16
    hf += np.where(m4, np.sin(math.pi * x4) * 0.07 * B, 0)
    sh = light(blur(hf, 0.9 * k))
    tone = 0.52 + 0.1 * (1 - vgrad(W, H))
    gold = ramp(tone + 0.42 * sh, GOLD_RAMP)
    n = noise(W, H, 6 * k, seed, octaves=2)
    lin = ramp(0.45 + 0.15 * (n - 0.5) - 0.25 * np.clip(1 - (u - 0.53) / 0.1, 0, 1),
               RED_RAMP if liner == "red" else PARCH_RAMP)
    col = np.where(((u >= 0.53) & (u < 0.78))[..., None], lin, gold)
    # dark joints between the parts
    for a, b in ((0.0, 0.04), (0.38, 0.40), (0.94, 1.0)):
        j = ((u >= a) & (u < b)).astype(float)
        col = col * (1 - 0.55 * j[..., None])
    col = np.where(((u >= 0.53) & (u < 0.78))[..., None],
                   col * (1 - 0.5 * np.clip(1 - (u - 0.53) / 0.07, 0, 1))[..., None], col)
    frame = (u < 1).astype(float)
    out = layer(frame, col)
    window = (u >= 1).astype(float)
    return out, window


def corner_rosettes(out, w, h, k, border, rad):
    W, H = w * k, h * k
    c = border * k * 0.25
    for cx, cy in ((c, c), (W - c, c), (c, H - c), (W - c, H - c)):
        m = np.zeros((H, W))
        pts = []
        for i in range(16):
            a = math.pi * i / 8 + math.pi / 8
            rr = (rad if i % 2 == 0 else rad * 0.55) * k
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        m = poly_mask(W, H, pts)
        m = np.maximum(m, ellipse_mask(W, H, (cx - rad * 0.5 * k, cy - rad * 0.5 * k,
                                              cx + rad * 0.5 * k, cy + rad * 0.5 * k)))
        out = over(out, shadow(m, 0.8 * k, 1.2 * k, 1.2 * k, 0.5))
        out = over(out, gold_fill(m, bevel(m, 1.4 * k), 0.62))
        gem = ellipse_mask(W, H, (cx - rad * 0.28 * k, cy - rad * 0.28 * k, cx + rad * 0.28 * k,
                                  cy + rad * 0.28 * k))
        rr = radial(W, H, cx - rad * 0.1 * k, cy - rad * 0.1 * k, rad * 0.35 * k)
        out = over(out, layer(gem, ramp(1 - rr, RED_RAMP)))
    return out


def ramka1():
    w, h, k = 660, 474, 2
    out, window = picture_frame(w, h, 40, k)
    out = over(layer(window, rgb("1a0d06")), out)
    out = corner_rosettes(out, w, h, k, 40, 11)
    return down(out, k)


def gacframe():
    w, h, k = 240, 290, 3
    out, window = picture_frame(w, h, 20, k, seed=5)
    out = corner_rosettes(out, w, h, k, 20, 6)
    return down(out, k)


def gramka2():
    """The answer strip, also stretched under the score boxes: parchment in a slim gilt frame."""
    w, h, k = 660, 190, 2
    W, H = w * k, h * k
    out = blank(W, H)
    outer = rrect_mask(W, H, (1 * k, 1 * k, W - 1 * k - 1, H - 1 * k - 1), 22 * k)
    inner = rrect_mask(W, H, (13 * k, 13 * k, W - 13 * k - 1, H - 13 * k - 1), 14 * k)
    rim = np.clip(outer - inner, 0, 1)
    d, along = edge_distance(W, H)
    hf = blur(outer, 4 * k) * 10 * k - blur(inner, 2 * k) * 6 * k
    hf += rim * 0.8 * k * np.sin(2 * math.pi * along / (9 * k))
    out = over(out, layer(rim, ramp(0.58 + 0.4 * light(hf), GOLD_RAMP)))
    paper = parchment(W, H, 21)
    out = over(out, layer(inner, paper))
    # a maroon rule inside the frame and a soft shadow under the gilt
    l_o = rrect_mask(W, H, (20 * k, 20 * k, W - 20 * k - 1, H - 20 * k - 1), 10 * k)
    l_i = rrect_mask(W, H, (22 * k, 22 * k, W - 22 * k - 1, H - 22 * k - 1), 9 * k)
    out = over(out, layer(np.clip(l_o - l_i, 0, 1) * 0.75, rgb("7a1010")))
    out = over(out, layer(blur(1 - inner, 3 * k) * inner * 0.45, (0.25, 0.12, 0.0)))
    return down(out, k)


def ramka_ac():
    """Small cartouche around the account star (window 55×45 at 14, 5)."""
    w, h, k = 83, 55, 4
    W, H = w * k, h * k
    outer = rrect_mask(W, H, (1 * k, 0.5 * k, W - 1 * k - 1, H - 0.5 * k - 1), 12 * k)
    window = rrect_mask(W, H, (14 * k, 5 * k, 69 * k - 1, 50 * k - 1), 6 * k)
    # scrolled ends
    for cx in (7.5, w - 7.5):
        outer = np.maximum(outer, ellipse_mask(W, H, ((cx - 7) * k, (h / 2 - 13) * k, (cx + 7) * k,
                                                       (h / 2 + 13) * k)))
    frame = np.clip(outer - window, 0, 1)
    out = blank(W, H)
    out = over(out, shadow(frame, 0.6 * k, 1 * k, 1 * k, 0.45))
    hf = blur(outer, 2 * k) * 6 * k - blur(window, 1.2 * k) * 4 * k
    d, along = edge_distance(W, H)
    out = over(out, layer(frame, ramp(0.6 + 0.4 * light(hf), GOLD_RAMP)))
    for cx in (7.5, w - 7.5):
        gem = ellipse_mask(W, H, ((cx - 3.6) * k, (h / 2 - 3.6) * k, (cx + 3.6) * k, (h / 2 + 3.6) * k))
        rr = radial(W, H, (cx - 1) * k, (h / 2 - 1) * k, 4.5 * k)
        out = over(out, layer(gem, ramp(1 - rr, RED_RAMP)))
    return down(out, k)


def scroll(w, h, seed, roll=54, knob=16):
    """A parchment scroll with rolls at the left and right ends (w × h)."""
    k = 2
    W, H = w * k, h * k
    R, KN = roll * k, knob * k
    out = blank(W, H)
    # the open sheet, its top and bottom edges gently wavy
    xs = np.arange(W)
    wave = (np.sin(xs / W * 2 * math.pi * 2.0 + seed) * 3 + np.sin(xs / W * 2 * math.pi * 5.3) * 1.5) * k
    yy, xx = np.mgrid[0:H, 0:W]
    top = KN + 8 * k + wave
    bot = H - KN - 8 * k - wave[::-1]
    sheet = ((yy >= top) & (yy <= bot) & (xx >= R * 0.5) & (xx <= W - R * 0.5)).astype(float)
    sheet = blur(sheet, 0.7 * k)
    out = over(out, shadow(sheet, 2 * k, 3 * k, 3 * k, 0.45))
    paper = parchment(W, H, seed)
    # curl shading where the sheet meets the rolls
    dx = np.minimum(xx - R * 0.5, W - R * 0.5 - xx) / (0.6 * R)
    curl = np.clip(1 - dx, 0, 1) ** 2
    paper = paper * (1 - 0.35 * curl)[..., None]
    out = over(out, layer(sheet, paper))
    # ornamental double rule inside the sheet
    inset_x, inset_y = R + 14 * k, KN + 26 * k
    o = rrect_mask(W, H, (inset_x, inset_y, W - inset_x, H - inset_y), 10 * k)
    i = rrect_mask(W, H, (inset_x + 2 * k, inset_y + 2 * k, W - inset_x - 2 * k, H - inset_y - 2 * k), 9 * k)
    o2 = rrect_mask(W, H, (inset_x + 6 * k, inset_y + 6 * k, W - inset_x - 6 * k, H - inset_y - 6 * k), 7 * k)
    i2 = rrect_mask(W, H, (inset_x + 7 * k, inset_y + 7 * k, W - inset_x - 7 * k, H - inset_y - 7 * k), 6 * k)
    out = over(out, layer(np.clip(o - i, 0, 1) * 0.55, rgb("8b1a10")))
    out = over(out, layer(np.clip(o2 - i2, 0, 1) * 0.45, rgb("8b1a10")))
    # the two rolls: cylinders of rolled parchment with red and gold knobs
    for cx in (R / 2, W - R / 2):
        cyl = ((xx >= cx - R / 2) & (xx <= cx + R / 2) & (yy >= KN) & (yy <= H - KN)).astype(float)
        cyl = np.maximum(cyl, ellipse_mask(W, H, (cx - R / 2, KN - 5 * k, cx + R / 2, KN + 5 * k)))
        cyl = np.maximum(cyl, ellipse_mask(W, H, (cx - R / 2, H - KN - 5 * k, cx + R / 2, H - KN + 5 * k)))
        cyl = blur(cyl, 0.6 * k)
        out = over(out, shadow(cyl, 2 * k, 3 * k, 3 * k, 0.4))
        t = (xx - (cx - R / 2)) / R
        cshade = np.sin(np.clip(t, 0, 1) * math.pi) ** 0.6
        gleam = np.exp(-((t - 0.32) / 0.08) ** 2)
        base = ramp(0.05 + 0.62 * cshade + 0.22 * gleam, PARCH_RAMP)
        # turns of the roll seen as faint vertical lines
        lines = 0.08 * (np.sin(t * math.pi * 9) > 0.85)
        out = over(out, layer(cyl, base * (1 - lines)[..., None]))
        # spiral end at the top of the roll
        for ey, flip in ((KN, 1), (H - KN, -1)):
            e = ellipse_mask(W, H, (cx - R / 2, ey - 5 * k, cx + R / 2, ey + 5 * k))
            rr = np.hypot((xx - cx) / (R / 2), (yy - ey) / (5 * k))
            spiral = 0.5 + 0.5 * np.sin(rr * 12 + np.arctan2(yy - ey, xx - cx))
            out = over(out, layer(e, ramp(0.35 + 0.3 * spiral, PARCH_RAMP)))
        # knobs
        for ky in (KN / 2, H - KN / 2):
            kn = rrect_mask(W, H, (cx - R * 0.28, ky - KN / 2, cx + R * 0.28, ky + KN / 2), 5 * k)
            kn = np.maximum(kn, ellipse_mask(W, H, (cx - R * 0.4, ky - KN * 0.28, cx + R * 0.4, ky + KN * 0.28)))
            out = over(out, shadow(kn, 1 * k, 1.5 * k, 1.5 * k, 0.5))
            tk = (xx - (cx - R * 0.4)) / (0.8 * R)
            ksh = np.sin(np.clip(tk, 0, 1) * math.pi) ** 0.7
            out = over(out, layer(kn, ramp(0.2 + 0.65 * ksh + 0.3 * np.exp(-((tk - 0.3) / 0.1) ** 2), RED_RAMP)))
            band = kn * (np.abs(yy - ky) < 2.2 * k)
            out = over(out, layer(band, ramp(0.3 + 0.7 * ksh, GOLD_RAMP)))
    return down(out, k)


def svitok_sm():
    return scroll(663, 488, 31)


def svitok_wt():
    arr = scroll(400, 315, 41, roll=46, knob=14)
    img = to_image(arr).transpose(Image.Transpose.ROTATE_90)
    return img


def bust(woman):
    """Sepia cameo placeholder of a missing photo (200×250)."""
    w, h, k = 200, 250, 2
    W, H = w * k, h * k
    out = layer(np.ones((H, W)), parchment(W, H, 51 if woman else 52, dark=0.08))
    oval = ellipse_mask(W, H, (18 * k, 14 * k, W - 18 * k, H - 14 * k))
    rr = np.hypot((np.mgrid[0:H, 0:W][1] - W / 2) / (W / 2 - 18 * k), (np.mgrid[0:H, 0:W][0] - H / 2) / (H / 2 - 14 * k))
    inside = ramp(0.95 - 0.35 * np.clip(rr, 0, 1) ** 2, [(0, "6d4a26"), (0.5, "b88f5a"), (1, "efdcb0")])
    out = over(out, layer(oval, inside))
    s = k
    sil = np.zeros((H, W))
    cx = W / 2
    if woman:
        hair = ellipse_mask(W, H, (cx - 44 * s, 52 * s, cx + 44 * s, 180 * s))
        bun = ellipse_mask(W, H, (cx - 26 * s, 28 * s, cx + 26 * s, 70 * s))
        head = ellipse_mask(W, H, (cx - 32 * s, 64 * s, cx + 32 * s, 148 * s))
        neck = poly_mask(W, H, [(cx - 15 * s, 140 * s), (cx + 15 * s, 140 * s), (cx + 19 * s, 178 * s),
                                (cx - 19 * s, 178 * s)])
        body = ellipse_mask(W, H, (cx - 72 * s, 172 * s, cx + 72 * s, 330 * s))
        sil = np.maximum.reduce([hair, bun, head, neck, body])
    else:
        head = ellipse_mask(W, H, (cx - 37 * s, 50 * s, cx + 37 * s, 146 * s))
        neck = poly_mask(W, H, [(cx - 19 * s, 132 * s), (cx + 19 * s, 132 * s), (cx + 23 * s, 172 * s),
                                (cx - 23 * s, 172 * s)])
        body = ellipse_mask(W, H, (cx - 90 * s, 162 * s, cx + 90 * s, 330 * s))
        sil = np.maximum.reduce([head, neck, body])
    sil = sil * oval
    out = over(out, layer(blur(sil, 4 * k) * 0.35, (0.2, 0.1, 0.0)))
    tone = ramp(0.25 + 0.15 * (1 - vgrad(W, H)), [(0, "1e0c04"), (1, "5a2e14")])
    out = over(out, layer(sil, tone))
    if not woman:
        # a white collar and a dark bow
        collar = poly_mask(W, H, [(cx - 24 * s, 166 * s), (cx, 196 * s), (cx + 24 * s, 166 * s),
                                  (cx + 12 * s, 162 * s), (cx, 178 * s), (cx - 12 * s, 162 * s)])
        out = over(out, layer(collar * oval, rgb("e8d6b0")))
    else:
        necklace = np.clip(ellipse_mask(W, H, (cx - 26 * s, 140 * s, cx + 26 * s, 190 * s))
                           - ellipse_mask(W, H, (cx - 24 * s, 138 * s, cx + 24 * s, 187 * s)), 0, 1)
        out = over(out, layer(necklace * (np.mgrid[0:H, 0:W][0] > 165 * s), rgb("e6c46a")))
    # oval gilt rule around the cameo
    ring = np.clip(ellipse_mask(W, H, (15 * k, 11 * k, W - 15 * k, H - 11 * k)) - oval, 0, 1)
    out = over(out, gold_fill(ring, bevel(ring, 0.8 * k), 0.6))
    return down(out, k)


def bg_account():
    """750×620 backdrop of the account dialog: dark red tooled leather in a gilt border."""
    w, h = 750, 620
    W, H = w, h
    n = noise(W, H, 60, 71)
    fine = noise(W, H, 2, 72, octaves=2)
    yy, xx = np.mgrid[0:H, 0:W].astype(float)
    # tufted leather: pillows between diagonal seams, a gilt stud where the seams cross
    p = 54.0
    a = (xx + yy) / p
    b = (xx - yy) / p + 1000
    fa, fb = a % 1.0, b % 1.0
    pillow = (np.sin(math.pi * fa) * np.sin(math.pi * fb)) ** 0.55
    rr = radial(W, H, W / 2, H * 0.45, math.hypot(W, H) / 2)
    t = 0.50 - 0.30 * rr ** 1.5 + 0.07 * (n - 0.5) + 0.04 * (fine - 0.5)
    sh = light(blur(pillow, 1.0) * 9)
    t = t + 0.16 * sh - 0.22 * (1 - pillow) ** 3
    col = ramp(t, RED_RAMP)
    da = np.minimum(fa, 1 - fa) * p / math.sqrt(2)
    db = np.minimum(fb, 1 - fb) * p / math.sqrt(2)
    stud_d = np.hypot(da, db)
    stud = np.clip(3.2 - stud_d, 0, 1)
    stud_h = np.sqrt(np.clip(1 - (stud_d / 3.0) ** 2, 0, 1))
    col = col * (1 - stud[..., None]) + ramp(0.45 + 0.5 * light(stud_h * 3), GOLD_RAMP) * stud[..., None]
    out = layer(np.ones((H, W)), col)
    # gilt double border
    for inset, width in ((4, 3.0), (11, 1.5)):
        o = rrect_mask(W, H, (inset, inset, W - inset - 1, H - inset - 1), 8)
        i = rrect_mask(W, H, (inset + width, inset + width, W - inset - width - 1, H - inset - width - 1), 7)
        m = np.clip(o - i, 0, 1)
        out = over(out, gold_fill(m, bevel(m, 0.8), 0.62))
    # corner fleurons
    for cx, cy in ((28, 28), (W - 29, 28), (28, H - 29), (W - 29, H - 29)):
        pts = []
        for i in range(16):
            a = math.pi * i / 8
            r = 13 if i % 2 == 0 else 5
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        m = poly_mask(W, H, pts)
        out = over(out, shadow(m, 1, 1.5, 1.5, 0.6))
        out = over(out, gold_fill(m, bevel(m, 1.2), 0.62))
    return to_image(out).convert("RGB")


NAMES = ["Ramka1", "GRamka2", "RamkaAc", "GAcFrame", "SvitokSm", "SvitokWT", "GAcNoM", "GAcNoF",
         "BGAccount.jpg"]


def items():
    yield "Ramka1", ramka1()
    yield "GRamka2", gramka2()
    yield "RamkaAc", ramka_ac()
    yield "GAcFrame", gacframe()
    yield "SvitokSm", svitok_sm()
    yield "SvitokWT", svitok_wt()
    yield "GAcNoM", bust(False)
    yield "GAcNoF", bust(True)
    yield "BGAccount.jpg", bg_account()
