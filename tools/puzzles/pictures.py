#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""Paints the puzzle pictures: each flag of the list waving on a pole over an old-map parchment.

    /usr/bin/python3 tools/puzzles/pictures.py [PICTURE ...]

Reads tools/puzzles/puzzles.txt and writes resources/puzzles/<picture>.png (1000 x 700 RGBA) for
every line, or only for the pictures named. The flags are the 4:3 SVGs of the npm package
flag-icons (tools/puzzles/node_modules, installed by make.sh), rendered with rsvg-convert.
Everything random comes from seeds fixed per picture, so the output is the same on every run.
"""
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image, ImageFilter
from scipy import ndimage

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
FLAGS = os.path.join(HERE, "node_modules", "flag-icons", "flags", "4x3")
OUT = os.path.join(ROOT, "resources", "puzzles")
LIST = os.path.join(HERE, "puzzles.txt")

W, H = 1000, 700
SS = 2                      # everything is painted at twice the size, then reduced
FLAG_W, FLAG_H = 608, 456   # the flag at rest, 4:3
POLE_X = 176                # centre of the pole
FLAG_X, FLAG_Y = POLE_X + 9, 104
WAVE_AMPLITUDE = 14.0       # pixels up and down at the fly end: gentle, the design stays readable
WAVE_LENGTH = 430.0

INK = np.array([92, 58, 30], float)         # sepia of the map lines
PAPER_LIGHT = np.array([242, 229, 196], float)
PAPER_MID = np.array([229, 209, 166], float)
PAPER_DARK = np.array([196, 164, 112], float)
EDGE_BROWN = np.array([120, 78, 38], float)


def read_list():
    """(number, answer, code, picture) of every puzzle line."""
    entries = []
    with open(LIST, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if line:
                number, answer, code, picture = line
                entries.append((int(number), answer, code, picture))
    return entries


def smooth_noise(h, w, sigma, rng):
    """Gaussian-blurred white noise scaled to deviation 1: soft blotches without fine grain,
    which keeps the pictures small. Made on a grid four times coarser and enlarged, since only
    its slow changes matter."""
    k = 4
    n = ndimage.gaussian_filter(rng.standard_normal((h // k + 1, w // k + 1)), sigma / k, mode="wrap")
    n = ndimage.zoom(n, k, order=3)[:h, :w]
    return n / (n.std() or 1.0)


def render_svg(svg_text, w, h):
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.svg")
        dst = os.path.join(tmp, "out.png")
        with open(src, "w", encoding="utf-8") as f:
            f.write(svg_text)
        subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", dst, src], check=True)
        return np.asarray(Image.open(dst).convert("RGBA"), float) / 255.0


def render_flag(code, w, h):
    path = os.path.join(FLAGS, code + ".svg")
    with tempfile.TemporaryDirectory() as tmp:
        dst = os.path.join(tmp, "flag.png")
        subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", dst, path], check=True)
        return np.asarray(Image.open(dst).convert("RGBA"), float) / 255.0


def map_ornament_svg(w, h):
    """Faint graticule, rhumb lines and a compass rose, drawn as an old chart would have them."""
    parts = []
    # Parallels and meridians of a loose projection, bowed a little like on a hand-drawn chart.
    for i in range(1, 8):
        y = h * i / 8
        bow = (i - 4) * h * 0.012
        parts.append(f'<path d="M0,{y:.1f} Q{w/2:.1f},{y - bow*3:.1f} {w},{y:.1f}" '
                     f'stroke-width="{1.6*SS}" />')
    for i in range(1, 12):
        x = w * i / 12
        bend = (x - w / 2) * 0.10
        parts.append(f'<path d="M{x:.1f},0 Q{x + bend:.1f},{h/2:.1f} {x:.1f},{h}" stroke-width="{1.6*SS}" />')
    # Rhumb lines from the rose.
    cx, cy, r = w * 0.885, h * 0.815, 88 * SS
    for k in range(16):
        a = k * np.pi / 8 + 0.02
        parts.append(f'<line x1="{cx:.1f}" y1="{cy:.1f}" x2="{cx + 2400*np.cos(a):.1f}" '
                     f'y2="{cy + 2400*np.sin(a):.1f}" stroke-width="{1.0*SS}" stroke-dasharray="{10*SS},{7*SS}" />')
    lines = "\n".join(parts)

    def star(rad_long, rad_short, n, rot, dark, light):
        out = []
        for k in range(n):
            a = rot + 2 * np.pi * k / n
            tip = (cx + rad_long * np.sin(a), cy - rad_long * np.cos(a))
            left = (cx + rad_short * np.sin(a - np.pi / n), cy - rad_short * np.cos(a - np.pi / n))
            right = (cx + rad_short * np.sin(a + np.pi / n), cy - rad_short * np.cos(a + np.pi / n))
            out.append(f'<path d="M{cx:.1f},{cy:.1f} L{tip[0]:.1f},{tip[1]:.1f} L{left[0]:.1f},{left[1]:.1f} Z" fill="{light}"/>')
            out.append(f'<path d="M{cx:.1f},{cy:.1f} L{tip[0]:.1f},{tip[1]:.1f} L{right[0]:.1f},{right[1]:.1f} Z" fill="{dark}"/>')
        return "\n".join(out)

    rose = "\n".join([
        f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r*0.80:.1f}" fill="none" stroke="#6b4423" stroke-width="{2*SS}"/>',
        f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r*0.72:.1f}" fill="none" stroke="#6b4423" stroke-width="{1*SS}"/>',
        star(r * 0.62, r * 0.10, 8, np.pi / 8, "#8a5a2b", "#e9d7ae"),
        star(r * 1.00, r * 0.16, 4, 0.0, "#7a2416", "#f0e0b8"),
        f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r*0.06:.1f}" fill="#7a2416" stroke="#4a2a12" stroke-width="{1*SS}"/>',
        f'<path d="M{cx - r*0.09:.1f},{cy - r*1.06:.1f} L{cx:.1f},{cy - r*1.22:.1f} L{cx + r*0.09:.1f},{cy - r*1.06:.1f} Z" fill="#7a2416"/>',
    ])
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}">'
            f'<g fill="none" stroke="#5c3a1e" stroke-linecap="round">{lines}</g>'
            f'<g opacity="0.9">{rose}</g></svg>')


def parchment(h, w, seed):
    """Warm old paper: soft blotches, a few tea stains, edges browned towards the frame."""
    rng = np.random.default_rng(seed)
    field = 0.55 * smooth_noise(h, w, 60 * SS, rng) + 0.35 * smooth_noise(h, w, 16 * SS, rng)
    t = np.clip(field * 0.45, -1, 1)[..., None]
    rgb = np.where(t >= 0, PAPER_MID + (PAPER_LIGHT - PAPER_MID) * t, PAPER_MID + (PAPER_DARK - PAPER_MID) * -t)

    # Tea stains: faint rings that darken towards their rim.
    yy, xx = np.mgrid[0:h, 0:w].astype(float)
    for _ in range(3):
        cx, cy = rng.uniform(0.05, 0.95) * w, rng.uniform(0.05, 0.95) * h
        rad = rng.uniform(60, 130) * SS
        d = np.hypot(xx - cx, yy - cy) / rad
        ring = np.exp(-((d - 1.0) / 0.06) ** 2) * 0.5 + np.clip(1 - d, 0, 1) * 0.18
        rgb = rgb * (1 - 0.10 * ring[..., None]) + PAPER_DARK * 0.10 * ring[..., None]

    # Browned, slightly burnt edges.
    nx = (xx / (w - 1)) * 2 - 1
    ny = (yy / (h - 1)) * 2 - 1
    edge = np.clip((np.maximum(np.abs(nx) ** 6, np.abs(ny) ** 6) + 0.35 * (nx ** 2 + ny ** 2) ** 2) * 0.75, 0, 1)
    edge = np.clip(edge + 0.08 * smooth_noise(h, w, 10 * SS, rng) * edge, 0, 1)[..., None]
    rgb = rgb * (1 - 0.45 * edge) + EDGE_BROWN * 0.45 * edge
    return rgb


def over(base_rgb, rgba, opacity=1.0):
    a = rgba[..., 3:4] * opacity
    return base_rgb * (1 - a) + rgba[..., :3] * 255.0 * a


def wave_flag(flag, seed):
    """The flag bent into a gentle wave: fixed at the pole, rising and falling towards the fly,
    with the light catching the slopes. Returns an RGBA layer the size of the canvas."""
    rng = np.random.default_rng(seed)
    fh, fw = flag.shape[:2]
    phase = rng.uniform(0, 2 * np.pi)
    amp = WAVE_AMPLITUDE * SS
    lam = WAVE_LENGTH * SS
    x = np.arange(fw, dtype=float)
    grip = np.clip(x / (0.35 * fw), 0, 1) ** 1.5     # the hoist is held by the pole
    dy = amp * grip * np.sin(2 * np.pi * x / lam + phase)
    slope = np.gradient(dy)
    slope /= np.abs(slope).max() or 1.0
    # The fly end hangs a little lower than the hoist: cloth has weight.
    dy += 6 * SS * (x / fw) ** 2

    ch, cw = H * SS, W * SS
    x0, y0 = FLAG_X * SS, FLAG_Y * SS
    top, bottom = y0 - int(amp) - 2, y0 + fh + int(amp + 6 * SS) + 2
    yy, xx = np.mgrid[top:bottom, x0:x0 + fw].astype(float)
    sx = xx - x0
    col = sx.astype(int)
    sy = yy - y0 - dy[col]
    # Interpolate premultiplied colour, so the cloth's edges do not darken.
    pre = flag.copy()
    pre[..., :3] *= pre[..., 3:4]
    part = np.zeros(yy.shape + (4,))
    for c in range(4):
        part[..., c] = ndimage.map_coordinates(pre[..., c], [sy, sx], order=1, mode="constant", cval=0.0)
    alpha = part[..., 3:4]
    rgb = np.where(alpha > 1e-6, part[..., :3] / np.maximum(alpha, 1e-6), 0)
    # Light from above: a slope facing up is brighter, one facing down darker.
    shade = (1.0 - 0.13 * slope[col] * grip[col])[..., None]
    rgb = np.clip(rgb * shade, 0, 1)
    # A soft linen sheen on the crests.
    crest = (0.5 + 0.5 * np.sin(2 * np.pi * sx / lam + phase - 0.8)) * grip[col]
    rgb = rgb + (1 - rgb) * 0.07 * crest[..., None]

    layer = np.zeros((ch, cw, 4))
    layer[top:bottom, x0:x0 + fw, :3] = rgb
    layer[top:bottom, x0:x0 + fw, 3:4] = alpha
    return layer


def pole_layer():
    """A turned wooden pole with a gilt ball, running off the bottom of the picture."""
    ch, cw = H * SS, W * SS
    layer = np.zeros((ch, cw, 4))
    yy, xx = np.mgrid[0:ch, 0:cw].astype(float)
    half = 8.5 * SS
    top = (FLAG_Y - 34) * SS
    u = (xx - POLE_X * SS) / half                    # -1 .. 1 across the pole
    body = (np.abs(u) <= 1) & (yy >= top)
    round_light = np.clip(1 - (u + 0.35) ** 2, 0, 1) ** 0.7
    wood_dark = np.array([70, 40, 20]) / 255
    wood_light = np.array([168, 112, 62]) / 255
    grain = 0.06 * np.sin(yy / (7 * SS) + 3 * np.sin(yy / (53 * SS)))
    rgb = wood_dark + (wood_light - wood_dark) * np.clip(round_light + grain, 0, 1)[..., None]
    edge_alpha = np.clip((1 - np.abs(u)) * half / 1.2, 0, 1)
    layer[..., :3] = np.where(body[..., None], rgb, 0)
    layer[..., 3] = np.where(body, edge_alpha, 0)

    # The gilt ball on top.
    bx, by, br = POLE_X * SS, top - 12 * SS, 17 * SS
    d = np.hypot(xx - bx, yy - by) / br
    hl = np.clip(1 - np.hypot(xx - (bx - 0.35 * br), yy - (by - 0.4 * br)) / (1.1 * br), 0, 1)
    gold_dark = np.array([120, 80, 18]) / 255
    gold_light = np.array([255, 232, 140]) / 255
    grgb = gold_dark + (gold_light - gold_dark) * (hl ** 1.2)[..., None]
    galpha = np.clip((1 - d) * br / 1.2, 0, 1)
    layer[..., :3] = layer[..., :3] * (1 - galpha[..., None]) + grgb * galpha[..., None]
    layer[..., 3] = np.maximum(layer[..., 3], galpha)

    # A gilt collar where ball and pole meet.
    collar = (np.abs(u) <= 1.25) & (yy >= top - 3 * SS) & (yy <= top + 5 * SS)
    crgb = gold_dark + (gold_light - gold_dark) * np.clip(1 - (u / 1.25 + 0.3) ** 2, 0, 1)[..., None]
    layer[..., :3] = np.where(collar[..., None], crgb, layer[..., :3])
    layer[..., 3] = np.where(collar, 1.0, layer[..., 3])
    return layer


def shadow(layer, dx, dy, blur, strength):
    """A soft brown shadow of the layer's shape; blurred on a quarter-size grid, as a blur that
    wide has no detail to lose."""
    k = 4
    small = layer[::k, ::k, 3]
    a = ndimage.gaussian_filter(small, blur / k)
    a = ndimage.shift(a, (dy / k, dx / k), order=1, mode="constant", cval=0.0)
    a = ndimage.zoom(a, k, order=1)[:layer.shape[0], :layer.shape[1]]
    out = np.zeros_like(layer)
    out[..., :3] = np.array([52, 30, 12]) / 255
    out[..., 3] = np.clip(a * strength, 0, 1)
    return out


PAPER_SHEETS = 6  # the pictures take turns among a few sheets of paper


def map_sheet(sheet, ornament):
    """One sheet of old paper with the chart drawn on it."""
    canvas = parchment(H * SS, W * SS, 1000 + sheet)
    canvas = canvas * (1 - 0.20 * ornament[..., 3:4]) + INK * 0.20 * ornament[..., 3:4]
    return canvas * (1 - 0.25 * ornament[..., 3:4]) + ornament[..., :3] * 255 * 0.25 * ornament[..., 3:4]


def make_picture(code, picture_seed, sheet, pole, pole_shadow):
    flag = render_flag(code, FLAG_W * SS, FLAG_H * SS)
    cloth = wave_flag(flag, picture_seed)
    canvas = over(sheet, shadow(cloth, 22 * SS, 26 * SS, 14 * SS, 0.55))
    canvas = over(canvas, pole_shadow)
    canvas = over(canvas, pole)
    canvas = over(canvas, cloth)
    img = Image.fromarray(np.clip(np.rint(canvas), 0, 255).astype(np.uint8), "RGB")
    img = img.resize((W, H), Image.LANCZOS).filter(ImageFilter.UnsharpMask(radius=1.0, percent=30, threshold=2))
    # 256 well-chosen colours are plenty for cloth and paper at this size and keep the file
    # small; the picture stays an 8-bit RGBA PNG, as the game expects.
    return img.quantize(256, dither=Image.Dither.NONE).convert("RGBA")


def main(names):
    entries = read_list()
    os.makedirs(OUT, exist_ok=True)
    ornament = render_svg(map_ornament_svg(W * SS, H * SS), W * SS, H * SS)
    pole = pole_layer()
    pole_shadow = shadow(pole, 16 * SS, 10 * SS, 6 * SS, 0.45)
    sheets = {}
    wanted = {n.upper() for n in names}
    for number, answer, code, picture in entries:
        if wanted and picture.upper() not in wanted:
            continue
        # The random seed follows the picture, not the puzzle, so reordering the list changes nothing.
        number_of_picture = int(picture[-3:])
        seed = number_of_picture * 7919
        k = number_of_picture % PAPER_SHEETS
        if k not in sheets:
            sheets[k] = map_sheet(k, ornament)
        img = make_picture(code, seed, sheets[k], pole, pole_shadow)
        path = os.path.join(OUT, picture + ".png")
        img.save(path, optimize=True)
        subprocess.run(["optipng", "-quiet", "-nx", "-o2", "-strip", "all", path], check=True)
        print(f"{picture}  {code}  {os.path.getsize(path) // 1024} KB", flush=True)


if __name__ == "__main__":
    main(sys.argv[1:])
