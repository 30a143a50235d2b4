# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""Title, logo, game icon, intro pictures, base star, currency pictures and the about portrait."""
import math

import numpy as np

from common import (blank, layer, over, down, bevel, blur, dilate, noise, radial, vgrad, rgb, ramp,
                    gold_fill, shadow, ellipse_mask, rrect_mask, poly_mask, text_mask,
                    mdi_mask, GOLD_RAMP, RED_RAMP, PARCH_RAMP)
from icons import seal_base, gild
from frames import light

K = 4


def caption():
    """The title "Вексилы": gilded letters of the game's font with a flourish, on transparency."""
    w, h, k = 800, 200, 2
    W, H = w * k, h * k
    out = blank(W, H)
    m = text_mask(W, H, "Вексилы", 146 * k, centre=(W / 2, 84 * k))
    # flourish under the word: two tapering strokes and a diamond
    yy, xx = np.mgrid[0:H, 0:W].astype(float)
    cx, cy = W / 2, 176 * k
    dx = np.abs(xx - cx) / (330 * k)
    thick = (1 - dx) * 4.5 * k * (dx < 1)
    curve = cy - 9 * k * np.sin(np.clip(dx, 0, 1) * math.pi) * (1 - dx)
    stroke = np.clip(thick / 2 + 0.5 - np.abs(yy - curve), 0, 1) * (dx > 0.06)
    dia = poly_mask(W, H, [(cx, cy - 9 * k), (cx + 16 * k, cy), (cx, cy + 9 * k), (cx - 16 * k, cy)])
    dots = np.zeros((H, W))
    for sx in (-1, 1):
        px = cx + sx * 336 * k
        dots = np.maximum(dots, ellipse_mask(W, H, (px - 6 * k, cy - 6 * k, px + 6 * k, cy + 6 * k)))
    orn = np.maximum.reduce([stroke, dia, dots])
    # stars over the word ends
    for sx in (-1, 1):
        px, py = cx + sx * 352 * k, 74 * k
        pts = []
        for i in range(10):
            a = -math.pi / 2 + math.pi * i / 5
            r = (22 if i % 2 == 0 else 9) * k
            pts.append((px + r * math.cos(a), py + r * math.sin(a)))
        orn = np.maximum(orn, poly_mask(W, H, pts))
    allm = np.maximum(m, orn)
    outer = dilate(allm, 7 * k)
    out = over(out, shadow(outer, 3 * k, 5 * k, 4 * k, 0.65))
    out = over(out, gold_fill(outer, bevel(outer, 2 * k), 0.45))
    inner = dilate(allm, 4.5 * k)
    out = over(out, layer(inner, rgb("4a0505")))
    red = dilate(allm, 2.0 * k)
    out = over(out, layer(red, ramp(0.75 - 0.4 * vgrad(W, H, 20 * k, 180 * k), RED_RAMP)))
    tone = 0.86 - 0.36 * vgrad(W, H, 30 * k, 150 * k)
    out = over(out, gold_fill(allm, bevel(allm, 2.5 * k), tone))
    # a fine sheen line through the upper part of the letters
    sheen = allm * np.exp(-((yy - 58 * k) / (7 * k)) ** 2) * 0.25
    out = over(out, layer(sheen, (1, 1, 0.9)))
    return down(out, k)


def star_points(cx, cy, r_out, r_in, n=5, rot=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        a = rot + math.pi * i / n
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def faceted_star(W, H, cx, cy, r_out, r_in):
    """A bevelled five-pointed star: every arm split into a lit and a shaded facet."""
    out = blank(W, H)
    pts = star_points(cx, cy, r_out, r_in)
    full = poly_mask(W, H, pts)
    out = over(out, shadow(full, 0.02 * W, 0.03 * W, 0.025 * W, 0.55))
    lang = math.atan2(-0.75, -0.55)
    for i in range(10):
        p1, p2 = pts[i], pts[(i + 1) % 10]
        tri = poly_mask(W, H, [(cx, cy), p1, p2])
        mx, my = (p1[0] + p2[0]) / 2 - cx, (p1[1] + p2[1]) / 2 - cy
        ang = math.atan2(my, mx)
        shade = math.cos(ang - lang)
        out = over(out, layer(tri, ramp(np.full(tri.shape, 0.6 + 0.33 * shade), GOLD_RAMP)))
    edge = np.clip(full - poly_mask(W, H, star_points(cx, cy, r_out - 0.035 * W, r_in - 0.02 * W)), 0, 1)
    out = over(out, layer(edge * 0.55, rgb("6b3a08")))
    return out


def star1():
    w = 100 * K
    out = faceted_star(w, w, w / 2, w * 0.52, w * 0.49, w * 0.22)
    c = w / 2
    r = 15 * K
    disc = ellipse_mask(w, w, (c - r, w * 0.52 - r, c + r, w * 0.52 + r))
    ring = ellipse_mask(w, w, (c - r - 2.5 * K, w * 0.52 - r - 2.5 * K, c + r + 2.5 * K, w * 0.52 + r + 2.5 * K))
    out = over(out, gold_fill(ring, bevel(ring, K), 0.5))
    rr = radial(w, w, c - 4 * K, w * 0.52 - 5 * K, r * 1.5)
    out = over(out, layer(disc, ramp(0.95 - 0.7 * rr, RED_RAMP)))
    one = text_mask(w, w, "1", 26 * K, centre=(c, w * 0.52))
    out = gild(out, one, outline=0, shade_r=0.5, drop=0.5)
    return down(out, K)


def logo():
    """The maker's seal: a gilt medallion with the monogram ZuM."""
    out, inner = seal_base(64, "red", ring=5.0)
    w = 64 * K
    m = text_mask(w, w, "ZuM", 21 * K, centre=(w / 2, w / 2 + 1 * K))
    dots = np.zeros((w, w))
    for i in range(12):
        a = math.pi * i / 6
        x, y = w / 2 + 22 * K * math.cos(a), w / 2 + 22 * K * math.sin(a)
        if abs(math.sin(a)) > 0.6:
            dots = np.maximum(dots, ellipse_mask(w, w, (x - 1.2 * K, y - 1.2 * K, x + 1.2 * K, y + 1.2 * K)))
    out = gild(out, np.maximum(m, dots), outline=0.9, shade_r=0.7)
    return down(out, K)


def gicon():
    """The game's icon: a heraldic shield bearing a gilt flag."""
    w = 48 * K
    out = blank(w, w)
    shield = [(4, 3), (44, 3), (44, 22), (41.5, 32), (34, 40.5), (24, 46), (14, 40.5), (6.5, 32), (4, 22)]
    sm = poly_mask(w, w, [(x * K, y * K) for x, y in shield])
    sm = blur(sm, 0.4 * K)
    out = over(out, shadow(sm, 0.6 * K, 1 * K, 0.8 * K, 0.5))
    out = over(out, gold_fill(sm, bevel(sm, 1.1 * K), 0.6))
    inner = np.clip(blur(sm, 0.01) - dilate(1 - sm, 2.6 * K), 0, 1)
    rr = radial(w, w, w * 0.4, w * 0.3, w * 0.7)
    out = over(out, layer(inner, ramp(0.95 - 0.6 * rr, RED_RAMP)))
    out = over(out, layer(blur(1 - inner, 0.8 * K) * inner * 0.5, (0.05, 0, 0)))
    g = mdi_mask("flag-variant", w, w, (10 * K, 8 * K, 28 * K))
    out = gild(out, g, outline=0.8, shade_r=0.6)
    return down(out, K)


def waving_flag(W, H, x0, y0, fw, fh, pattern, amp, swallow=False, k=K):
    """A flag on a pole, waving; pattern(u, v) gives its colours (u, v in 0..1)."""
    yy, xx = np.mgrid[0:H, 0:W].astype(float)
    u = (xx - x0) / fw
    phase = 2 * math.pi * u * 1.2
    wave = amp * np.sin(phase) * np.clip(u * 3, 0, 1)
    v = (yy - y0 - wave) / fh
    inside = (u >= 0) & (u <= 1) & (v >= 0) & (v <= 1)
    if swallow:
        inside &= ~((u > 0.72) & (np.abs(v - 0.5) < (u - 0.72) / 0.28 * 0.5))
    m = blur(inside.astype(float), 0.5 * k)
    col = pattern(np.clip(u, 0, 1), np.clip(v, 0, 1))
    shade = 1 + 0.28 * np.cos(phase + 0.6) * np.clip(u * 3, 0, 1)
    col = np.clip(col * shade[..., None], 0, 1)
    return m, col


def pole(out, W, H, x, y_top, y_bot, k=K):
    pm = rrect_mask(W, H, (x - 1.6 * k, y_top, x + 1.6 * k, y_bot), 1.2 * k)
    out = over(out, shadow(pm, 0.6 * k, 0.8 * k, 0.6 * k, 0.5))
    out = over(out, gold_fill(pm, bevel(pm, 0.8 * k), 0.55))
    ball = ellipse_mask(W, H, (x - 3.6 * k, y_top - 5.5 * k, x + 3.6 * k, y_top + 1.7 * k))
    out = over(out, gold_fill(ball, bevel(ball, 0.9 * k), 0.65))
    return out


def intro_flag(kind):
    w, h = 60 * K, 70 * K
    out = blank(w, h)
    if kind == 0:
        def pat(u, v):
            base = np.broadcast_to(rgb("a50d0d"), u.shape + (3,)).copy()
            star = np.zeros(u.shape, bool)
            cx, cy = 0.3, 0.5
            ang = np.arctan2(v - cy, (u - cx) * 1.35)
            rad = np.hypot((u - cx) * 1.35, v - cy)
            lim = 0.22 * (0.45 + 0.55 * np.abs(np.cos(2.5 * (ang + math.pi / 2))) ** 3)
            star = rad < lim
            base[star] = rgb("f2c038")
            return base
        m, col = waving_flag(w, h, 12 * K, 9 * K, 44 * K, 30 * K, pat, 2.6 * K, swallow=True)
    elif kind == 1:
        def pat(u, v):
            base = np.empty(u.shape + (3,))
            base[:] = rgb("1d3f8a")
            band = np.abs((v - 0.5) - (u - 0.5) * 0.7) < 0.13
            base[band] = rgb("f5efe0")
            edge = np.abs((v - 0.5) - (u - 0.5) * 0.7) < 0.17
            base[edge & ~band] = rgb("d9a441")
            return base
        m, col = waving_flag(w, h, 12 * K, 9 * K, 44 * K, 30 * K, pat, 2.6 * K)
    if kind in (0, 1):
        out = over(out, shadow(m, 1 * K, 1.5 * K, 1.2 * K, 0.45))
        out = over(out, layer(m, col))
        out = pole(out, w, h, 11 * K, 7 * K, 68 * K)
        return down(out, K)
    if kind == 2:
        shield = [(8, 8), (52, 8), (52, 30), (49, 44), (41, 55), (30, 63), (19, 55), (11, 44), (8, 30)]
        sm = blur(poly_mask(w, h, [(x * K, y * K) for x, y in shield]), 0.4 * K)
        out = over(out, shadow(sm, 1 * K, 1.5 * K, 1.2 * K, 0.5))
        out = over(out, gold_fill(sm, bevel(sm, 1.2 * K), 0.6))
        inner = np.clip(sm - dilate(1 - sm, 3 * K), 0, 1)
        yy, xx = np.mgrid[0:h, 0:w].astype(float)
        chevron = (np.abs(yy - (46 * K - np.abs(xx - 30 * K) * 0.9)) < 5.5 * K)
        col = np.empty((h, w, 3))
        col[:] = rgb("a50d0d")
        col[chevron] = rgb("f0c247")
        out = over(out, layer(inner, col))
        for sx, sy in ((19, 20), (41, 20), (30, 54)):
            st = poly_mask(w, h, star_points(sx * K, sy * K, 5.2 * K, 2.1 * K))
            out = over(out, gold_fill(st, bevel(st, 0.5 * K), 0.7))
        out = over(out, layer(blur(1 - inner, 1 * K) * inner * 0.4, (0, 0, 0)))
        return down(out, K)
    # kind 3: a globe on a gilt stand
    c, cy, r = 30 * K, 30 * K, 22 * K
    stand = poly_mask(w, h, [(22 * K, 66 * K), (38 * K, 66 * K), (33 * K, 58 * K), (27 * K, 58 * K)])
    stand = np.maximum(stand, rrect_mask(w, h, (18 * K, 64 * K, 42 * K, 68 * K), 1.5 * K))
    arc = np.clip(ellipse_mask(w, h, (c - r - 4 * K, cy - r - 4 * K, c + r + 4 * K, cy + r + 4 * K))
                  - ellipse_mask(w, h, (c - r - 1.8 * K, cy - r - 1.8 * K, c + r + 1.8 * K, cy + r + 1.8 * K)), 0, 1)
    yy, xx = np.mgrid[0:h, 0:w].astype(float)
    arc *= (yy > cy - 6 * K)
    out = over(out, shadow(np.maximum(stand, arc), 1 * K, 1.5 * K, 1.2 * K, 0.5))
    globe = ellipse_mask(w, h, (c - r, cy - r, c + r, cy + r))
    lon = (xx - c) / r
    lat = (yy - cy) / r
    rr = np.hypot(lon, lat)
    sea = ramp(0.95 - 0.7 * radial(w, h, c - 8 * K, cy - 9 * K, 1.9 * r), [
        (0, "08213f"), (0.5, "1f5a8c"), (1, "9cc8e0")])
    land_n = noise(w, h, 9 * K, 5, octaves=3)
    land = (land_n > 0.56) & (rr < 1)
    col = sea.copy()
    col[land] = ramp(0.65 - 0.4 * rr[land], PARCH_RAMP)
    z = np.sqrt(np.clip(1 - rr ** 2, 0, 1))
    grid = np.zeros((h, w))
    for g in (-0.66, -0.33, 0.0, 0.33, 0.66):
        grid = np.maximum(grid, np.clip(1 - np.abs(lat - g) * r / (0.5 * K), 0, 1))
        grid = np.maximum(grid, np.clip(1 - np.abs(lon / np.maximum(z, 0.05) - g * 1.4) * r * z / (0.5 * K), 0, 1))
    col = col * (1 - 0.35 * grid[..., None] * (rr < 1)[..., None])
    col = col * (0.55 + 0.45 * z)[..., None]
    out = over(out, layer(globe, col))
    out = over(out, gold_fill(arc, bevel(arc, 0.7 * K), 0.6))
    out = over(out, gold_fill(stand, bevel(stand, 0.8 * K), 0.55))
    hl = ellipse_mask(w, h, (c - 14 * K, cy - 16 * K, c - 2 * K, cy - 8 * K))
    out = over(out, layer(blur(hl, 2 * K) * 0.35, (1, 1, 1)))
    return down(out, K)


def zums_coin():
    w = 128 * K
    out = blank(w, w)
    c = w / 2
    r = 60 * K
    coin = ellipse_mask(w, w, (c - r, c - r, c + r, c + r))
    out = over(out, shadow(coin, 2 * K, 3 * K, 3 * K, 0.5))
    yy, xx = np.mgrid[0:w, 0:w].astype(float)
    ang = np.arctan2(yy - c, xx - c)
    rad = np.hypot(xx - c, yy - c)
    reed = (0.5 + 0.5 * np.cos(ang * 90)) * (rad > r - 5 * K)
    hf = blur(coin, 2 * K) * 10 * K + reed * 1.5 * K
    rim_in = ellipse_mask(w, w, (c - 50 * K, c - 50 * K, c + 50 * K, c + 50 * K))
    hf -= blur(rim_in, 1.5 * K) * 5 * K
    out = over(out, layer(coin, ramp(0.58 + 0.42 * light(hf), GOLD_RAMP)))
    # beaded circle and the letter
    beads = np.zeros((w, w))
    for i in range(36):
        a = 2 * math.pi * i / 36
        bx, by = c + 44 * K * math.cos(a), c + 44 * K * math.sin(a)
        beads = np.maximum(beads, ellipse_mask(w, w, (bx - 1.8 * K, by - 1.8 * K, bx + 1.8 * K, by + 1.8 * K)))
    z = text_mask(w, w, "Z", 80 * K, centre=(c, c))
    relief = np.maximum(beads, z)
    out = over(out, shadow(relief, 1 * K, 1.5 * K, 1 * K, 0.45))
    out = over(out, gold_fill(relief, bevel(relief, 1.5 * K), 0.72))
    return down(out, K)


def zums_plaque():
    """Plaque for the ZuMs balance: a dark red medallion in a laurel wreath, with a ribbon."""
    w = 128 * K
    out = blank(w, w)
    cx, cy, r = 64 * K, 56 * K, 42 * K
    # laurel: leaves along two arcs
    leaves = np.zeros((w, w))
    for side in (-1, 1):
        for i in range(11):
            t = i / 10
            a = math.pi / 2 + side * (0.35 + 2.3 * t)
            px, py = cx + 55 * K * math.cos(a), cy + 55 * K * math.sin(a)
            tang = a + side * math.pi / 2
            lx, ly = 9 * K * math.cos(tang + side * 0.6), 9 * K * math.sin(tang + side * 0.6)
            nx, ny = -ly * 0.38, lx * 0.38
            leaf = poly_mask(w, w, [(px - lx, py - ly), (px + nx, py + ny), (px + lx, py + ly), (px - nx, py - ny)])
            leaves = np.maximum(leaves, leaf)
    out = over(out, shadow(leaves, 1 * K, 1.5 * K, 1 * K, 0.5))
    out = over(out, layer(leaves, ramp(0.55 + 0.4 * bevel(leaves, 1 * K), GOLD_RAMP)))
    ring = ellipse_mask(w, w, (cx - r - 4 * K, cy - r - 4 * K, cx + r + 4 * K, cy + r + 4 * K))
    out = over(out, shadow(ring, 1.5 * K, 2 * K, 2 * K, 0.5))
    disc = ellipse_mask(w, w, (cx - r, cy - r, cx + r, cy + r))
    out = over(out, gold_fill(np.clip(ring - disc, 0, 1), bevel(ring, 1.2 * K) - bevel(disc, 1 * K), 0.6))
    rr = radial(w, w, cx - 12 * K, cy - 14 * K, 1.5 * r)
    out = over(out, layer(disc, ramp(0.8 - 0.7 * rr, RED_RAMP)))
    out = over(out, layer(blur(1 - disc, 2 * K) * disc * 0.6, (0.05, 0, 0)))
    # ribbon with the currency's name
    rb = [(14, 100), (114, 100), (120, 108), (114, 116), (14, 116), (8, 108)]
    rbm = poly_mask(w, w, [(x * K, y * K) for x, y in rb])
    out = over(out, shadow(rbm, 1 * K, 1.5 * K, 1 * K, 0.5))
    out = over(out, layer(rbm, ramp(0.55 + 0.35 * bevel(rbm, 1.5 * K), RED_RAMP)))
    edge = np.clip(rbm - np.clip(rbm - dilate(1 - rbm, 1.2 * K), 0, 1), 0, 1)
    out = over(out, layer(edge, rgb("d9a441")))
    t = text_mask(w, w, "ZuMs", 13 * K, centre=(cx, 108 * K))
    out = gild(out, t, outline=0, shade_r=0.4, drop=0.6)
    return down(out, K)


def portrait():
    """About dialog portrait: the game's emblem — a banner planted on a globe, framed in gilt."""
    w, h, k = 170, 234, 3
    W, H = w * k, h * k
    out = blank(W, H)
    outer = rrect_mask(W, H, (0, 0, W - 1, H - 1), 6 * k)
    inner = rrect_mask(W, H, (9 * k, 9 * k, W - 9 * k - 1, H - 9 * k - 1), 3 * k)
    out = over(out, gold_fill(np.clip(outer - inner, 0, 1),
                              np.clip(bevel(outer, 1.5 * k) - bevel(inner, 1.2 * k), -1, 1), 0.58))
    yy, xx = np.mgrid[0:H, 0:W].astype(float)
    sky = ramp(0.35 + 0.65 * (1 - vgrad(W, H, 9 * k, 150 * k)), [(0, "b07a4a"), (0.5, "e3c28c"), (1, "f6e8c8")])
    out = over(out, layer(inner, sky))
    # sun rays behind the banner
    ang = np.arctan2(yy - 90 * k, xx - W / 2)
    rays = (np.sin(ang * 18) > 0.55) * inner * 0.10
    out = over(out, layer(rays, rgb("fff2c0")))
    # globe in the lower half
    c, cy, r = W / 2, 190 * k, 62 * k
    globe = ellipse_mask(W, H, (c - r, cy - r, c + r, cy + r)) * inner
    lon, lat = (xx - c) / r, (yy - cy) / r
    rr = np.hypot(lon, lat)
    z = np.sqrt(np.clip(1 - rr ** 2, 0, 1))
    sea = ramp(0.9 - 0.6 * radial(W, H, c - 20 * k, cy - 30 * k, 1.8 * r),
               [(0, "08213f"), (0.5, "1f5a8c"), (1, "9cc8e0")])
    land = (noise(W, H, 18 * k, 9, octaves=3) > 0.55) & (rr < 1)
    col = sea.copy()
    col[land] = ramp(0.62 - 0.3 * rr[land], PARCH_RAMP)
    grid = np.zeros((H, W))
    for g in (-0.6, -0.3, 0.0, 0.3, 0.6):
        grid = np.maximum(grid, np.clip(1 - np.abs(lat - g) * r / (0.6 * k), 0, 1))
        grid = np.maximum(grid, np.clip(1 - np.abs(lon / np.maximum(z, 0.05) - g * 1.4) * r * z / (0.6 * k), 0, 1))
    col = col * (1 - 0.3 * grid[..., None]) * (0.5 + 0.5 * z)[..., None]
    out = over(out, layer(globe, col))
    # the banner on its pole, planted at the top of the globe
    def pat(u, v):
        base = np.empty(u.shape + (3,))
        base[:] = rgb("a50d0d")
        st = np.hypot((u - 0.35) * 1.4, v - 0.5) < 0.14 * (0.45 + 0.55 * np.abs(
            np.cos(2.5 * (np.arctan2(v - 0.5, (u - 0.35) * 1.4) + math.pi / 2))) ** 3) * 1.6
        base[st] = rgb("f2c038")
        return base
    fm, fcol = waving_flag(W, H, 86 * k, 40 * k, 66 * k, 46 * k, pat, 4 * k, swallow=True, k=k)
    fm = fm * inner
    out = over(out, shadow(fm, 1.5 * k, 2 * k, 2 * k, 0.45))
    out = over(out, layer(fm, fcol))
    out = pole(out, W, H, 85 * k, 38 * k, 134 * k, k=k)
    out = over(out, layer(blur(1 - inner, 3 * k) * inner * 0.45, (0.2, 0.08, 0)))
    return down(out, k)


NAMES = ["Caption", "Logo", "GIcon048", "Star1", "ImageList1_0", "ImageList1_1", "ImageList1_2",
         "ImageList1_3", "GZuMs128", "GZuMsT128", "Pict"]


def items():
    yield "Caption", caption()
    yield "Logo", logo()
    yield "GIcon048", gicon()
    yield "Star1", star1()
    for i in range(4):
        yield "ImageList1_%d" % i, intro_flag(i)
    yield "GZuMs128", zums_coin()
    yield "GZuMsT128", zums_plaque()
    yield "Pict", portrait()
