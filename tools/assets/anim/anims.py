#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""Paints Vexil's animated GIFs: waving flags, turning globes, a spinning medal, stars, a
champions ribbon, a bunting of world flags and a compass.

Usage: anims.py OUT_DIR [NAME ...]   (all animations when no name is given)
Every loop is a function of the phase t = k / frames, so the last frame leads into the first.
"""
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

from paint import (SS, RED, RED_DARK, RED_LIGHT, GOLD, GOLD_DARK, GOLD_LIGHT, PARCH, PARCH_DARK,
                   INK, hexc, layer, over, paint, poly_mask, ellipse_mask, line_mask, mix,
                   metal_ramp, cylinder_v, sphere, faceted_star, outline, waving_cloth,
                   sparkle, compass_rose, land_texture, globe, finish_frame, write_gif,
                   gleam, hanging_cloth, laurel, leaf, sample)
from scipy import ndimage

HERE = os.path.dirname(os.path.abspath(__file__))
MODULES = os.path.join(HERE, "node_modules")
_land = None


def land():
    global _land
    if _land is None:
        _land = land_texture(os.path.join(MODULES, "world-atlas", "land-110m.json"))
    return _land


def svg_texture(code, w, h):
    """A flag-icons SVG as a premultiplied texture of w x h."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "f.png")
        subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h),
                        os.path.join(MODULES, "flag-icons", "flags", "4x3", code + ".svg"),
                        "-o", out], check=True)
        a = np.asarray(Image.open(out).convert("RGBA"), dtype=float) / 255.0
    a[..., :3] *= a[..., 3:4]
    return a


def game_flag(w=360, h=240, field=RED, field_dark=RED_DARK, emblem=GOLD, emblem_dark=GOLD_DARK,
              emblem_light=GOLD_LIGHT, fringe=True):
    """The game's own banner: a deep red field, gold borders, a bevelled gold star."""
    t = layer(w, h)
    ys, xs = np.mgrid[0:h, 0:w] + 0.5
    g = mix(field, field_dark, np.clip(ys / h, 0, 1) * 0.55)
    over(t, paint(np.ones((h, w)), g))
    band = int(h * 0.09)
    gap = int(h * 0.035)
    for y0 in (gap, h - gap - band):
        m = ((ys >= y0) & (ys < y0 + band)).astype(float)
        sh = 0.45 + 0.55 * np.sin(np.pi * (ys - y0) / band)
        over(t, paint(m, metal_ramp(sh, emblem_dark, emblem, emblem_light)))
    if fringe:
        fx = w - int(w * 0.07)
        m = (xs >= fx).astype(float)
        tassel = 0.5 + 0.5 * np.cos(2 * np.pi * ys / (h / 14))
        over(t, paint(m, metal_ramp(0.3 + 0.6 * tassel, emblem_dark, emblem, emblem_light)))
        over(t, paint(((xs >= fx - 3) & (xs < fx)).astype(float), emblem_dark))
    over(t, compass_rose(w, h, w * 0.44, h * 0.5, h * 0.36, light=emblem_light, mid=emblem,
                         dark=emblem_dark))
    return t


def pole(w, h, x, y_top, y_bot, thick, knob):
    out = layer(w, h)
    over(out, cylinder_v(w, h, x - thick / 2, x + thick / 2, y_top, y_bot))
    over(out, sphere(w, h, x, y_top - knob * 0.6, knob))
    return out


# ---------------------------------------------------------------- GLeft: the standard bearer

def g_left(t):
    W, H = 150 * SS, 250 * SS
    f = layer(W, H)
    px = 24 * SS
    # Stone plinth with a gold band.
    base = layer(W, H)
    over(base, paint(poly_mask(W, H, [(6 * SS, 246 * SS), (42 * SS, 246 * SS), (38 * SS, 232 * SS),
                                      (10 * SS, 232 * SS)]), mix(PARCH_DARK, INK, 0.35)))
    over(base, paint(poly_mask(W, H, [(10 * SS, 233 * SS), (38 * SS, 233 * SS), (34 * SS, 222 * SS),
                                      (14 * SS, 222 * SS)]), PARCH_DARK))
    over(base, cylinder_v(W, H, 13 * SS, 35 * SS, 226 * SS, 229 * SS))
    over(f, pole(W, H, px, 16 * SS, 224 * SS, 5.5 * SS, 5.5 * SS))
    over(f, base)
    tex = game_flag()
    over(f, waving_cloth(W, H, tex, px + 2.5 * SS, 24 * SS, 118 * SS, 92 * SS, t,
                         amp=9 * SS, waves=1.15, droop=10 * SS))
    # Gold cord and tassel hanging from the top of the hoist.
    cord_x = px + 5 * SS
    sway = np.sin(2 * np.pi * t) * 2.5 * SS
    pts = [(cord_x, 26 * SS), (cord_x + sway * 0.3, 70 * SS), (cord_x + sway, 122 * SS)]
    over(f, paint(line_mask(W, H, pts, 1.6 * SS), GOLD_DARK))
    over(f, sphere(W, H, cord_x + sway, 124 * SS, 3.2 * SS))
    tp = [(cord_x + sway - 3.5 * SS, 140 * SS), (cord_x + sway + 3.5 * SS, 140 * SS),
          (cord_x + sway + 1.5 * SS, 126 * SS), (cord_x + sway - 1.5 * SS, 126 * SS)]
    over(f, paint(poly_mask(W, H, tp), metal_ramp(0.55, GOLD_DARK, GOLD, GOLD_LIGHT)))
    return finish_frame(outline(f, 1.1 * SS))


# ---------------------------------------------------------------- globes

def globe_on_stand(W, H, cx, cy, r, spin, ring_w, stand_top, base_y, base_w):
    f = layer(W, H)
    # Stand: a turned column and a round foot.
    over(f, cylinder_v(W, H, cx - r * 0.09, cx + r * 0.09, cy + r, stand_top, dark=hexc("#4a2a12"),
                       mid=hexc("#8a5428"), light=hexc("#d9a064")))
    foot = layer(W, H)
    over(foot, paint(ellipse_mask(W, H, cx, base_y, base_w, base_w * 0.26), hexc("#4a2a12")))
    over(foot, paint(ellipse_mask(W, H, cx, base_y - base_w * 0.1, base_w * 0.9, base_w * 0.22),
                     hexc("#8a5428")))
    over(foot, sphere(W, H, cx, base_y - base_w * 0.28, base_w * 0.32, dark=hexc("#4a2a12"),
                      mid=hexc("#8a5428"), light=hexc("#d9a064")))
    over(f, foot)
    over(f, cylinder_v(W, H, cx - r * 0.13, cx + r * 0.13, stand_top - r * 0.05, base_y - base_w * 0.3,
                       dark=hexc("#4a2a12"), mid=hexc("#8a5428"), light=hexc("#d9a064")))
    # Brass meridian ring behind and around the sphere.
    ring = ellipse_mask(W, H, cx, cy, r + ring_w, r + ring_w) - ellipse_mask(W, H, cx, cy, r + ring_w * 0.25,
                                                                            r + ring_w * 0.25)
    ys, xs = np.mgrid[0:H, 0:W] + 0.5
    ang = np.arctan2(ys - cy, xs - cx)
    over(f, paint(np.clip(ring, 0, 1), metal_ramp(0.5 - 0.35 * np.sin(ang + 0.8))))
    over(f, globe(W, H, cx, cy, r, land(), spin))
    # The axis pins, along the tilted axis.
    tilt = np.radians(23.5)
    for sgn in (-1, 1):
        ex = cx + sgn * np.sin(tilt) * (r + ring_w * 0.6)
        ey = cy - sgn * np.cos(tilt) * (r + ring_w * 0.6)
        over(f, sphere(W, H, ex, ey, ring_w * 0.75))
    return f


def g_right(t):
    W, H = 150 * SS, 250 * SS
    f = globe_on_stand(W, H, 75 * SS, 96 * SS, 56 * SS, t, 6 * SS, 178 * SS, 238 * SS, 40 * SS)
    return finish_frame(outline(f, 1.1 * SS))


def g_globus_d(t):
    W, H = 60 * SS, 75 * SS
    f = globe_on_stand(W, H, 30 * SS, 28 * SS, 22 * SS, t, 3 * SS, 58 * SS, 70 * SS, 17 * SS)
    return finish_frame(outline(f, 0.9 * SS))


# ---------------------------------------------------------------- GSv: crossed flags

def flag_unit(t, tex, mirror, phase):
    """One flag on its pole, the pole passing vertically through the centre of the canvas."""
    U = 200 * SS
    c = U // 2
    f = layer(U, U)
    px = c
    over(f, pole(U, U, px, c - 70 * SS, c + 17 * SS, 3.6 * SS, 3.6 * SS))
    over(f, sphere(U, U, px, c + 17 * SS, 2.6 * SS))
    over(f, waving_cloth(U, U, tex, px - 1.8 * SS if mirror else px + 1.8 * SS, c - 66 * SS,
                         44 * SS, 31 * SS, t, amp=4 * SS, waves=1.1, droop=4 * SS,
                         phase=phase, mirror=mirror))
    return f


def rotate_layer(l, deg):
    return np.stack([ndimage.rotate(l[..., k], deg, reshape=False, order=1, mode="constant")
                     for k in range(4)], axis=-1)


_sv_tex = {}


def g_sv(t):
    W, H = 139 * SS, 108 * SS
    if not _sv_tex:
        _sv_tex["red"] = game_flag(300, 210)
        _sv_tex["ivory"] = game_flag(300, 210, field=PARCH, field_dark=PARCH_DARK, emblem=RED,
                                     emblem_dark=RED_DARK, emblem_light=RED_LIGHT)
    f = layer(W, H)
    cx, cy = 69.5 * SS, 80 * SS
    U = 200 * SS
    for mirror, deg, key, ph in ((True, 21, "ivory", 1.7), (False, -21, "red", 0.0)):
        unit = rotate_layer(flag_unit(t, _sv_tex[key], mirror, ph), deg)
        over(f, unit, int(cx - U / 2), int(cy - U / 2))
    # A gold boss where the staves cross.
    over(f, sphere(W, H, cx, cy, 5.5 * SS))
    return finish_frame(outline(f, 1.0 * SS))


# ---------------------------------------------------------------- GEndGame: the medal

_medal = {}


def medal_face(R):
    """The medal's face, 2R x 2R: gold rim with beads, red enamel, gold compass rose."""
    n = int(2 * R)
    f = layer(n, n)
    c = R
    ys, xs = np.mgrid[0:n, 0:n] + 0.5
    ang = np.arctan2(ys - c, xs - c)
    disc = ellipse_mask(n, n, c, c, R, R)
    over(f, paint(disc, metal_ramp(0.55 - 0.35 * np.sin(ang + 0.9))))
    inner = ellipse_mask(n, n, c, c, R * 0.80, R * 0.80)
    over(f, paint(inner, metal_ramp(0.55 + 0.3 * np.sin(ang + 0.9))))
    enamel = ellipse_mask(n, n, c, c, R * 0.72, R * 0.72)
    rr = np.hypot(xs - c, ys - c) / (R * 0.72)
    over(f, paint(enamel, mix(RED_LIGHT, RED_DARK, np.clip(rr * 0.9 + (ys - c) / n, 0, 1))))
    for i in range(24):
        a = 2 * np.pi * i / 24
        over(f, sphere(n, n, c + R * 0.9 * np.cos(a), c + R * 0.9 * np.sin(a), R * 0.045))
    over(f, compass_rose(n, n, c, c, R * 0.66))
    return f


def end_game_backdrop(W, H, cx, cy, R):
    """Ribbon, ring and laurel: everything of the medal picture that does not move."""
    f = layer(W, H)
    ys, xs = np.mgrid[0:H, 0:W] + 0.5
    # Ribbon: red with two gold stripes, folded into a V down to the ring.
    rib = poly_mask(W, H, [(46 * SS, 0), (114 * SS, 0), (114 * SS, 44 * SS), (80 * SS, 84 * SS),
                           (46 * SS, 44 * SS)])
    rel = np.abs(xs - cx) / (34 * SS)
    col = mix(RED_LIGHT, RED_DARK, np.clip(rel * 0.8 + ys / H * 0.8, 0, 1))
    stripe = np.abs(rel - 0.55) < 0.09
    col = np.where(stripe[..., None], metal_ramp(0.75 - 0.3 * ys / H), col)
    over(f, paint(rib, col))
    over(f, paint(line_mask(W, H, [(46 * SS, 44 * SS), (80 * SS, 84 * SS), (114 * SS, 44 * SS)],
                            1.2 * SS), RED_DARK))
    ring = ellipse_mask(W, H, cx, 89 * SS, 6 * SS, 6 * SS) - ellipse_mask(W, H, cx, 89 * SS, 3.4 * SS,
                                                                        3.4 * SS)
    over(f, paint(np.clip(ring, 0, 1), metal_ramp(0.6)))
    over(f, laurel(W, H, cx, cy, R + 8 * SS, np.radians(95), np.radians(215), 16 * SS, -1))
    over(f, laurel(W, H, cx, cy, R + 8 * SS, np.radians(85), np.radians(-35), 16 * SS, 1))
    return f


def g_end_game(t):
    W, H = 160 * SS, 225 * SS
    cx, cy, R = 80 * SS, 142 * SS, 50 * SS
    if "back" not in _medal:
        _medal["back"] = end_game_backdrop(W, H, cx, cy, R)
    f = _medal["back"].copy()
    ys, xs = np.mgrid[0:H, 0:W] + 0.5
    # The medal turning about its vertical axis.
    if "face" not in _medal:
        _medal["face"] = medal_face(R)
    face = _medal["face"]
    th = 2 * np.pi * t
    cth, sth = np.cos(th), np.sin(th)
    thick = 5 * SS
    sx = max(abs(cth), 0.02)
    steps = 10
    for k in range(steps + 1):
        off = (k / steps - 0.5) * thick * sth
        shade = 0.25 + 0.3 * k / steps
        over(f, paint(ellipse_mask(W, H, cx + off, cy, R * sx, R), metal_ramp(shade)))
    off = -0.5 * thick * sth
    u = (xs - (cx + off)) / (R * sx) * R + R
    if cth < 0:
        u = 2 * R - u
    v = ys - cy + R
    inside = ellipse_mask(W, H, cx + off, cy, R * sx, R) > 0
    if abs(cth) > 0.04:
        tex = np.zeros((H, W, 4))
        sel = inside
        tex[sel] = sample(face, v[sel] / (2 * R), u[sel] / (2 * R))
        light = 0.8 + 0.22 * abs(cth)
        tex[..., :3] *= light
        tex[..., :3] = np.minimum(tex[..., :3], tex[..., 3:4])
        over(f, tex)
    body = outline(f, 1.1 * SS)
    for k, (sx_, sy_, ph) in enumerate(((22, 118, 0.0), (140, 104, 0.35), (128, 196, 0.6),
                                         (30, 190, 0.8), (80, 214, 0.15))):
        s = max(0.0, np.sin(2 * np.pi * (t + ph))) ** 2
        over(body, sparkle(W, H, sx_ * SS, sy_ * SS, 10 * SS, s))
    return finish_frame(body)


# ---------------------------------------------------------------- account stars

STAR_COLOURS = {
    "StarR0": ((0.86, 0.14, 0.12), (0.42, 0.03, 0.03), (1.0, 0.62, 0.52)),
    "StarY0": ((1.0, 0.82, 0.18), (0.62, 0.40, 0.04), (1.0, 0.98, 0.72)),
    "StarG0": ((0.22, 0.72, 0.26), (0.05, 0.30, 0.08), (0.74, 1.0, 0.62)),
}


def star_anim(name):
    base, dark, light = STAR_COLOURS[name]

    def fn(t):
        W, H = 55 * SS, 45 * SS
        R = 19.5 * SS * (1 + 0.05 * np.sin(2 * np.pi * t))
        cx, cy = 27.5 * SS, 24.2 * SS
        f = faceted_star(W, H, cx, cy, R, rot=np.radians(4 * np.sin(2 * np.pi * t)),
                         base=base, dark=dark, light=light, ratio=0.46)
        # A glint sweeps across once per loop.
        pos = (-20 + 110 * t) * SS
        gleam(f, pos, 5 * SS, 0.55)
        return finish_frame(outline(f, 1.0 * SS))
    return fn


# ---------------------------------------------------------------- champions ribbon

_ribbon = {}


def ribbon_body(W, H):
    f = layer(W, H)
    ys, xs = np.mgrid[0:H, 0:W] + 0.5
    # Folded tails behind the band, with a swallow-tail notch.
    for k in (-1, 1):
        x_in, x_out = 150 * SS + k * 118 * SS, 150 * SS + k * 148 * SS
        notch = 150 * SS + k * 138 * SS
        tail = poly_mask(W, H, [(x_in, 11 * SS), (x_out, 11 * SS), (notch, 24 * SS), (x_out, 37 * SS),
                                (x_in, 37 * SS)])
        over(f, paint(tail, mix(RED, RED_DARK, 0.55)))
        fold = poly_mask(W, H, [(x_in, 31 * SS), (150 * SS + k * 128 * SS, 37 * SS), (x_in, 37 * SS)])
        over(f, paint(fold, mix(RED_DARK, INK, 0.4)))
    band = ((xs > 22 * SS) & (xs < 278 * SS) & (ys > 4 * SS) & (ys < 31 * SS)).astype(float)
    rel = (ys - 4 * SS) / (27 * SS)
    col = mix(RED_LIGHT, RED_DARK, np.clip(np.abs(rel - 0.3) * 1.6, 0, 1))
    over(f, paint(band, col))
    for y0 in (6 * SS, 27 * SS):
        m = band * ((ys > y0) & (ys < y0 + 2 * SS))
        over(f, paint(m, GOLD))
    # Laurel sprigs at both ends of the band.
    for k in (-1, 1):
        x0 = 150 * SS + k * 118 * SS
        stem = [(x0, 17.5 * SS), (150 * SS + k * 78 * SS, 17.5 * SS)]
        over(f, paint(line_mask(W, H, stem, 1.2 * SS), GOLD_DARK))
        # Leaves alternate along the stem and point away from the stars.
        for i in range(7):
            px = 150 * SS + k * (80 + i * 5.2) * SS
            side = 1 if i % 2 else -1
            ang = (0.0 if k > 0 else np.pi) + k * side * 0.55
            over(f, leaf(W, H, px, 17.5 * SS, 9.5 * SS, ang, width_ratio=0.45,
                         rgb=GOLD_DARK, vein=GOLD_LIGHT))
        over(f, leaf(W, H, 150 * SS + k * 116 * SS, 17.5 * SS, 8 * SS, 0.0 if k > 0 else np.pi,
                     width_ratio=0.45, rgb=GOLD_DARK, vein=GOLD_LIGHT))
    return f


def g_champions(t):
    W, H = 300 * SS, 40 * SS
    if "body" not in _ribbon:
        _ribbon["body"] = ribbon_body(W, H)
    f = _ribbon["body"].copy()
    sizes = (8.2, 9.4, 11.0, 9.4, 8.2)
    for i, (x, r) in enumerate(zip((102, 126, 150, 174, 198), sizes)):
        ph = t * 1.25 - i * 0.12
        bump = max(0.0, np.sin(np.pi * np.clip((ph % 1.25) / 0.5, 0, 1))) if (ph % 1.25) < 0.5 else 0.0
        R = r * SS * (1 + 0.16 * bump)
        over(f, faceted_star(W, H, x * SS, 19.6 * SS, R, gleam=0.35 * bump))
    gleam(f, (-60 + 420 * t) * SS, 9 * SS, 0.35, angle=1.2)
    return finish_frame(outline(f, 1.0 * SS))


# ---------------------------------------------------------------- about: bunting and compass

ABOUT_FLAGS = ["br", "fr", "jp", "ru", "ca", "za", "au"]
_bunting = {}


def g_about_flags(t):
    W, H = 130 * SS, 28 * SS
    if not _bunting:
        for code in ABOUT_FLAGS:
            _bunting[code] = svg_texture(code, 160, 120)
    f = layer(W, H)

    def cord_y(x):
        u = (x - 3 * SS) / (124 * SS)
        return 4 * SS + 5 * SS * 4 * u * (1 - u)
    xs_ = np.linspace(3 * SS, 127 * SS, 40)
    over(f, paint(line_mask(W, H, [(x, cord_y(x)) for x in xs_], 1.3 * SS), GOLD_DARK))
    n = len(ABOUT_FLAGS)
    fw, fh = 15 * SS, 12.5 * SS
    for i, code in enumerate(ABOUT_FLAGS):
        cx = 3 * SS + 124 * SS * (i + 0.5) / n
        top = cord_y(cx) - 0.5 * SS
        tex = _bunting[code]
        over(f, hanging_cloth(W, H, tex, cx - fw / 2, top, fw, fh, t,
                              amp=1.6 * SS, phase=i * 0.9))
    for x in (3 * SS, 127 * SS):
        over(f, sphere(W, H, x, cord_y(x), 2.2 * SS))
    return finish_frame(outline(f, 0.8 * SS))


_compass = {}


def g_about_compass(t):
    W, H = 35 * SS, 35 * SS
    c = 17.5 * SS
    if "dial" not in _compass:
        d = layer(W, H)
        ys, xs = np.mgrid[0:H, 0:W] + 0.5
        ang = np.arctan2(ys - c, xs - c)
        over(d, paint(ellipse_mask(W, H, c, c, 16.5 * SS, 16.5 * SS), metal_ramp(0.5 - 0.4 * np.sin(ang + 0.9))))
        over(d, paint(ellipse_mask(W, H, c, c, 13.6 * SS, 13.6 * SS),
                      mix(PARCH, PARCH_DARK, np.clip(np.hypot(xs - c, ys - c) / (14 * SS), 0, 1) ** 2)))
        over(d, compass_rose(W, H, c, c, 12.5 * SS, light=hexc("#c9a76a"), mid=hexc("#b08850"),
                             dark=hexc("#7a5a34"), ring=False))
        _compass["dial"] = d
    f = _compass["dial"].copy()
    a = np.radians(28) * np.sin(2 * np.pi * t) + np.radians(6) * np.sin(4 * np.pi * t)
    L, wd = 11.5 * SS, 2.6 * SS
    dx, dy = np.sin(a), -np.cos(a)
    px, py = -dy, dx
    north = [(c + dx * L, c + dy * L), (c + px * wd, c + py * wd), (c - px * wd, c - py * wd)]
    south = [(c - dx * L, c - dy * L), (c + px * wd, c + py * wd), (c - px * wd, c - py * wd)]
    over(f, paint(poly_mask(W, H, south), hexc("#2f3540")))
    over(f, paint(poly_mask(W, H, north), RED_LIGHT))
    over(f, paint(poly_mask(W, H, [north[0], north[1], (c, c)]), RED))
    over(f, sphere(W, H, c, c, 1.8 * SS))
    return finish_frame(outline(f, 0.8 * SS))


ANIMS = {
    # name: (function, frames, delay in 1/100 s)
    "GSv": (g_sv, 20, 7),
    "GLeft": (g_left, 20, 7),
    "GRight": (g_right, 36, 8),
    "GEndGame": (g_end_game, 24, 8),
    "StarR0": (star_anim("StarR0"), 16, 8),
    "StarY0": (star_anim("StarY0"), 16, 8),
    "StarG0": (star_anim("StarG0"), 16, 8),
    "GGlobusD": (g_globus_d, 36, 8),
    "GChampions": (g_champions, 24, 8),
    "GAboutFlags": (g_about_flags, 20, 8),
    "GAboutCompass": (g_about_compass, 20, 8),
}


def render(name):
    fn, n, delay = ANIMS[name]
    return [fn(k / n) for k in range(n)], delay


def main(out_dir, names):
    for name in names or list(ANIMS):
        frames, delay = render(name)
        write_gif(frames, os.path.join(out_dir, name + ".gif"), delay)
        print(name, len(frames), "frames", os.path.getsize(os.path.join(out_dir, name + ".gif")), "bytes")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
