# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""Shared drawing helpers of the picture generator.

Everything is drawn at a multiple of the final size on float RGBA arrays with premultiplied
alpha and then area-averaged down, which gives clean anti-aliased edges without fringes.
"""
import math
import os
import subprocess
import tempfile

import numpy as np
from PIL import Image, ImageDraw, ImageFont
from scipy import ndimage

HERE = os.path.dirname(os.path.abspath(__file__))
MDI_DIR = os.path.join(HERE, "node_modules", "@mdi", "svg", "svg")

FONT_CANDIDATES = [
    "/usr/share/fonts/truetype/fonts-oldstandard/OldStandard-Bold.ttf",
    "/usr/share/fonts/truetype/oldstandard/OldStandard-Bold.ttf",
]


def font_path():
    for p in FONT_CANDIDATES:
        if os.path.exists(p):
            return p
    out = subprocess.run(["fc-match", "-f", "%{file}", "Old Standard TT:bold"],
                         capture_output=True, text=True).stdout.strip()
    if "OldStandard" not in out:
        raise SystemExit("Old Standard TT Bold is missing: run scripts/setup-assets")
    return out


def game_font(size):
    return ImageFont.truetype(font_path(), size)


# ---------------------------------------------------------------- colours

def rgb(h):
    h = h.lstrip("#")
    return np.array([int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)])


GOLD_RAMP = [(0.0, "3a2205"), (0.25, "7a4f10"), (0.5, "c08a28"), (0.72, "e8c25a"),
             (0.88, "fbe7a0"), (1.0, "fffbe8")]
RED_RAMP = [(0.0, "2a0000"), (0.35, "5c0000"), (0.6, "8b0000"), (0.82, "b3171b"), (1.0, "e0574f")]
PARCH_RAMP = [(0.0, "8a6a3c"), (0.4, "c9a872"), (0.7, "e6d2a4"), (1.0, "f8ecce")]
MAROON = rgb("5a0a0a")
INK = rgb("3b0707")


def ramp(t, stops):
    """Maps values t (array, 0..1) through colour stops to RGB."""
    t = np.clip(t, 0.0, 1.0)
    xs = np.array([s[0] for s in stops])
    cs = np.array([rgb(s[1]) for s in stops])
    out = np.empty(t.shape + (3,))
    for c in range(3):
        out[..., c] = np.interp(t, xs, cs[:, c])
    return out


# ---------------------------------------------------------------- canvas

def blank(w, h):
    return np.zeros((h, w, 4))


def layer(mask, colour):
    """Premultiplied layer from a coverage mask and a colour (RGB triple or H×W×3 array)."""
    colour = np.asarray(colour, dtype=float)
    out = np.empty(mask.shape + (4,))
    out[..., :3] = colour * mask[..., None]
    out[..., 3] = mask
    return out


def over(dst, src):
    a = src[..., 3:4]
    return src + dst * (1.0 - a)


def down(arr, f):
    """Area-average a premultiplied array by an integer factor."""
    if f == 1:
        return arr
    h, w = arr.shape[:2]
    return arr.reshape(h // f, f, w // f, f, arr.shape[2]).mean(axis=(1, 3))


def to_image(arr):
    a = np.clip(arr[..., 3], 0, 1)
    rgbc = np.where(a[..., None] > 1e-6, arr[..., :3] / np.maximum(a[..., None], 1e-6), 0)
    out = np.concatenate([np.clip(rgbc, 0, 1), a[..., None]], axis=2)
    return Image.fromarray((out * 255 + 0.5).astype(np.uint8), "RGBA")


def from_image(img):
    a = np.asarray(img.convert("RGBA")).astype(float) / 255.0
    a[..., :3] *= a[..., 3:4]
    return a


def save_png(arr_or_img, path):
    img = arr_or_img if isinstance(arr_or_img, Image.Image) else to_image(arr_or_img)
    img = img.convert("RGBA")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, "PNG", optimize=True)
    return img


# ---------------------------------------------------------------- masks

def mask_draw(w, h, fn):
    """Coverage mask drawn by fn(ImageDraw) on an 'L' image."""
    im = Image.new("L", (w, h), 0)
    fn(ImageDraw.Draw(im))
    return np.asarray(im).astype(float) / 255.0


def ellipse_mask(w, h, box):
    return mask_draw(w, h, lambda d: d.ellipse(box, fill=255))


def rrect_mask(w, h, box, r):
    return mask_draw(w, h, lambda d: d.rounded_rectangle(box, r, fill=255))


def poly_mask(w, h, pts):
    return mask_draw(w, h, lambda d: d.polygon([tuple(p) for p in pts], fill=255))


def text_mask(w, h, text, size, centre=None, font=None, stretch_x=1.0):
    """Mask of text in the game's font, centred on its ink box at `centre`."""
    font = font or game_font(size)
    l, t, r, b = font.getbbox(text)
    tw, th = r - l, b - t
    im = Image.new("L", (tw + 8, th + 8), 0)
    ImageDraw.Draw(im).text((4 - l, 4 - t), text, font=font, fill=255)
    if stretch_x != 1.0:
        im = im.resize((max(1, int(round(im.width * stretch_x))), im.height), Image.LANCZOS)
    cx, cy = centre if centre else (w / 2, h / 2)
    out = Image.new("L", (w, h), 0)
    out.paste(im, (int(round(cx - im.width / 2)), int(round(cy - im.height / 2))))
    return np.asarray(out).astype(float) / 255.0


def svg_mask(svg_body, w, h, viewbox):
    """Renders an SVG fragment (drawn in white) with rsvg-convert and returns its alpha."""
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%s">%s</svg>'
           % (w, h, viewbox, svg_body))
    with tempfile.TemporaryDirectory() as d:
        src, dst = os.path.join(d, "in.svg"), os.path.join(d, "out.png")
        with open(src, "w") as f:
            f.write(svg)
        subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", dst, src], check=True)
        a = np.asarray(Image.open(dst).convert("RGBA")).astype(float)[..., 3] / 255.0
    return a


def mdi_path(name):
    with open(os.path.join(MDI_DIR, name + ".svg")) as f:
        s = f.read()
    i = s.index(' d="') + 4
    return s[i:s.index('"', i)]


def mdi_mask(name, w, h, box):
    """Mask of a Material Design icon (24×24 design grid) fitted into box=(x0, y0, size)."""
    x0, y0, size = box
    k = size / 24.0
    body = '<path fill="#fff" transform="translate(%f %f) scale(%f)" d="%s"/>' % (
        x0, y0, k, mdi_path(name))
    return svg_mask(body, w, h, "0 0 %d %d" % (w, h))


# ---------------------------------------------------------------- effects

def blur(m, s):
    return ndimage.gaussian_filter(m, s) if s > 0 else m


def shift(m, dx, dy):
    return ndimage.shift(m, (dy, dx), order=1, mode="constant")


def dilate(m, r):
    """Grows a mask by r pixels (soft edge kept)."""
    if r <= 0:
        return m
    dist = ndimage.distance_transform_edt(m < 0.5)
    return np.maximum(m, np.clip(r + 0.5 - dist, 0, 1))


def erode(m, r):
    return 1.0 - dilate(1.0 - m, r)


def bevel(mask, radius, light=(-1.0, -1.4)):
    """Lighting term (about -1..1) of an embossed mask: slopes near the edges catch the light."""
    hgt = blur(mask, radius)
    gy, gx = np.gradient(hgt)
    lx, ly = light
    n = math.hypot(lx, ly)
    d = -(gx * lx + gy * ly) / n
    return np.clip(d * radius * 2.2, -1, 1)


def noise(w, h, scale, seed, octaves=4):
    """Smooth value noise in 0..1."""
    rng = np.random.default_rng(seed)
    out = np.zeros((h, w))
    amp, tot = 1.0, 0.0
    s = scale
    for _ in range(octaves):
        g = rng.random((int(h / s) + 3, int(w / s) + 3))
        up = ndimage.zoom(g, s, order=3)[:h, :w]
        out += amp * up
        tot += amp
        amp *= 0.5
        s = max(1.0, s / 2)
    out /= tot
    out = (out - out.min()) / max(1e-9, out.max() - out.min())
    return out


def radial(w, h, cx, cy, r):
    yy, xx = np.mgrid[0:h, 0:w]
    return np.clip(np.hypot(xx - cx, yy - cy) / r, 0, 1)


def vgrad(w, h, y0=0, y1=None):
    y1 = h if y1 is None else y1
    yy = np.mgrid[0:h, 0:w][0].astype(float)
    return np.clip((yy - y0) / max(1, (y1 - y0)), 0, 1)


def shadow(mask, dx, dy, s, alpha):
    m = blur(shift(mask, dx, dy), s) * alpha
    return layer(m, (0.08, 0.02, 0.0))


def gold_fill(mask, shade, extra=None):
    """Gold material: shade in about -1..1 from bevel plus an optional base tone (0..1 array)."""
    base = 0.62 if extra is None else extra
    return layer(mask, ramp(base + 0.38 * shade, GOLD_RAMP))


# ---------------------------------------------------------------- checks of the game's own resize

def resize_png_like_game(img, cx, cy):
    """The game's ResizePng: bilinear over four neighbours with factors CX/(W-1), CY/(H-1)."""
    a = np.asarray(img.convert("RGBA")).astype(float)
    h, w = a.shape[:2]
    fx, fy = cx / (w - 1), cy / (h - 1)
    xs = np.arange(cx) / fx
    ys = np.arange(cy) / fy
    x0 = np.trunc(xs).astype(int)
    y0 = np.trunc(ys).astype(int)
    wx1 = xs - x0
    wy1 = ys - y0
    x1 = np.minimum(x0 + 1, w - 1)
    y1 = np.minimum(y0 + 1, h - 1)
    out = (a[y0][:, x0] * ((1 - wy1)[:, None, None] * (1 - wx1)[None, :, None])
           + a[y0][:, x1] * ((1 - wy1)[:, None, None] * wx1[None, :, None])
           + a[y1][:, x0] * (wy1[:, None, None] * (1 - wx1)[None, :, None])
           + a[y1][:, x1] * (wy1[:, None, None] * wx1[None, :, None]))
    return Image.fromarray(np.clip(out + 0.5, 0, 255).astype(np.uint8), "RGBA")
