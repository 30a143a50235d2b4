# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""Glossy button pieces: left cap, 1-pixel body strip and right cap, plain and lit.

Every piece is drawn in red. The body is a vertical gradient whose key rows are fixed for the
29-pixel set and scaled for the 44- and 59-pixel sets. The caps wrap the same gradient round a
semicircular end; coverage is supersampled so the rounded edge has soft alpha.
"""
import numpy as np
from PIL import Image

# Key colours of the body, by row of the 29-pixel set (row centre = index + 0.5).
# Row 0 is the half-covered top edge, rows 27 and 28 are the drop shadow (drawn separately).
KEYS_29 = [
    (0.5, (176, 36, 36)),
    (1.5, (226, 128, 128)),
    (2.5, (246, 196, 196)),
    (3.5, (251, 217, 217)),
    (4.5, (248, 203, 203)),
    (6.0, (238, 160, 160)),
    (8.0, (224, 104, 104)),
    (10.0, (210, 56, 56)),
    (12.0, (199, 24, 24)),
    (14.5, (192, 9, 9)),
    (18.5, (176, 4, 4)),
    (22.5, (158, 1, 1)),
    (26.5, (137, 0, 0)),
    (27.0, (132, 0, 0)),
]
SHADOW_RGB = np.array([44, 0, 0], float)
SHADOW_ALPHA = 0.62
RIM_RGB = np.array([255, 128, 128], float)

SETS = {"B29": (15, 29), "B44": (24, 44), "B59": (30, 59)}
SS = 8  # supersampling per axis


def profile(y29):
    """Body colour at a vertical position given in rows of the 29-pixel set."""
    ys = np.array([k[0] for k in KEYS_29])
    out = np.empty(np.shape(y29) + (3,))
    for c in range(3):
        out[..., c] = np.interp(y29, ys, [k[1][c] for k in KEYS_29])
    return out


class Shape:
    """A horizontal pill of height h: body stadium from y=top to y=bot, semicircular ends."""

    def __init__(self, h):
        s = h / 29.0
        self.s = s
        self.top = 0.5
        self.bot = h - 2.0 * s
        self.r = (self.bot - self.top) / 2.0
        self.cy = (self.top + self.bot) / 2.0

    def half_height(self, dx):
        """Half height of the body at horizontal distance dx beyond the end circle's centre."""
        dx = np.maximum(dx, 0.0)
        return np.sqrt(np.maximum(self.r * self.r - dx * dx, 0.0))

    def signed_dist(self, dx, y):
        """Distance inside (positive) the body stadium; dx as in half_height."""
        dxp = np.maximum(dx, 0.0)
        d = self.r - np.sqrt(dxp * dxp + (y - self.cy) ** 2)
        return d


def _render(width, h, cx, direction, lit):
    """Render a piece of the given width.

    cx is the x (in piece pixels) of the end circle's centre; direction -1 means the round end is
    on the left (left cap), +1 on the right (right cap), 0 means no round end (body strip).
    """
    sh = Shape(h)
    n = SS
    # subsample coordinates
    xs = (np.arange(width * n) + 0.5) / n
    ys = (np.arange(h * n) + 0.5) / n
    X, Y = np.meshgrid(xs, ys)
    if direction == 0:
        dx = np.full_like(X, -1.0)
    else:
        dx = (X - cx) * direction
    # coverage of the body
    sd = sh.signed_dist(dx, Y)
    body_cov = (sd > 0).astype(float)
    # colour: rows wrapped round the end (the pixel's row centre mapped through the half height)
    yc = (np.floor(Y) + 0.5)
    hh = sh.half_height(dx)
    with np.errstate(divide="ignore", invalid="ignore"):
        ymap = sh.cy + (yc - sh.cy) * np.where(hh > 1e-6, sh.r / hh, 1e6)
    ymap = np.clip(ymap, sh.top, sh.bot)
    # the map is in target pixels; the top and bottom edges of the body stay at top and bot,
    # the profile is read in rows of the 29-pixel set
    y29 = ymap / sh.s
    rgb = profile(y29)
    # slight darkening towards the very end of the cap, like a rounded surface turning away
    if direction != 0:
        turn = np.clip(dx / sh.r, 0.0, 1.0)
        rgb = rgb * (1.0 - 0.10 * turn[..., None] ** 3)
    if lit:
        rim_w = 1.0 * sh.s
        # grow the lit shape by half a pixel so the rim row is fully opaque
        grow = 0.5
        sd_out = sd + grow
        body_cov = (sd_out > 0).astype(float)
        t = np.clip((rim_w + 0.35 - sd_out) / 0.7, 0.0, 1.0)  # 1 on the rim, 0 inside
        rgb = rgb * (1 - t[..., None]) + RIM_RGB * t[..., None]
    # drop shadow: the body shifted down, softened
    ds = 1.15 * sh.s
    sd_sh = sh.signed_dist(dx, Y - ds)
    sh_cov = np.clip((sd_sh + 0.9) / 1.8, 0.0, 1.0) * SHADOW_ALPHA
    # composite body over shadow, premultiplied, then average subsamples
    a_body = body_cov
    a = a_body + sh_cov * (1 - a_body)
    prem = rgb * a_body[..., None] + SHADOW_RGB * (sh_cov * (1 - a_body))[..., None]

    def box(arr):
        hgt, wid = arr.shape[:2]
        return arr.reshape(hgt // n, n, wid // n, n, *arr.shape[2:]).mean(axis=(1, 3))

    A = box(a)
    P = box(prem)
    with np.errstate(divide="ignore", invalid="ignore"):
        C = np.where(A[..., None] > 1e-6, P / A[..., None], 0.0)
    out = np.zeros((h, width, 4), np.uint8)
    out[..., :3] = np.clip(np.rint(C), 0, 255).astype(np.uint8)
    out[..., 3] = np.clip(np.rint(A * 255), 0, 255).astype(np.uint8)
    out[out[..., 3] == 0, :3] = 0
    return out


def strip_exact(h, lit):
    """The body strip, rendered without vertical subsampling of the colour so key rows are exact."""
    return _render(1, h, 0.0, 0, lit)


def make_pieces(h, capw, lit):
    sh = Shape(h)
    r = sh.r
    # left cap: circle centre at capw - (straight part); the round end's outermost point
    # touches x = 0.5 (half-covered column at the tip, like the top row)
    cx_left = 0.5 + r
    left = _render(capw, h, cx_left, -1, lit)
    # right cap is the mirror image
    right = left[:, ::-1].copy()
    body = strip_exact(h, lit)
    # the straight columns of the caps must equal the strip exactly
    for img in (left, right):
        for x in range(capw):
            centre = x + 0.5
            straight = centre >= cx_left + 0.5 if img is left else (capw - centre) >= cx_left + 0.5
            if straight:
                img[:, x] = body[:, 0]
    # the painter draws the strip last over the right cap's first column; leaving that column
    # empty keeps the half-transparent edge rows from being blended twice there
    right[:, 0] = 0
    return left, body, right


def write_all(outdir):
    import os
    paths = []
    for name, (capw, h) in SETS.items():
        for lit in (False, True):
            sfx = "L" if lit else ""
            left, body, right = make_pieces(h, capw, lit)
            for part, img in (("Left", left), ("Telo", body), ("Right", right)):
                p = os.path.join(outdir, f"{name}_{part}{sfx}.png")
                Image.fromarray(img, "RGBA").save(p, optimize=True)
                paths.append(p)
    return paths


# ---------------------------------------------------------------- the game's painter, for previews

SCHEMES = ["red", "green", "blue", "navy", "yellow", "violet", "orange"]


def recolor(img, scheme):
    a = np.asarray(img).astype(np.int32).copy()
    R, G, B = a[..., 0].copy(), a[..., 1].copy(), a[..., 2].copy()
    if scheme == "green":
        a[..., 0], a[..., 1], a[..., 2] = G, R, B
    elif scheme == "blue":
        a[..., 0], a[..., 1], a[..., 2] = B, R, R
    elif scheme == "navy":
        a[..., 0], a[..., 1], a[..., 2] = B, G, R
    elif scheme == "yellow":
        a[..., 0], a[..., 1], a[..., 2] = R, R, B
    elif scheme == "violet":
        a[..., 0], a[..., 1], a[..., 2] = R, G, R
    elif scheme == "orange":
        Bp = np.rint(0.7 * B).astype(np.int32)
        m = (R > G) & (R > B)
        a[..., 1] = np.where(m, Bp + np.rint(0.4 * np.abs(R - Bp)).astype(np.int32), G)
        a[..., 2] = np.where(m, Bp, B)
    return Image.fromarray(a.astype(np.uint8), "RGBA")


def compose_bar(piecedir, W, H, scheme="red", lit=False):
    """Compose a button face as the game does: caps and a stretched strip, alpha-blended."""
    import os
    if H <= 30:
        name, k, D = "B29", 15, 30
    elif H <= 45:
        name, k, D = "B44", 24, 45
    else:
        name, k, D = "B59", 30, 60
    w = int(round(k * H / D))
    sfx = "L" if lit else ""
    face = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    load = lambda part: recolor(Image.open(os.path.join(piecedir, f"{name}_{part}{sfx}.png")).convert("RGBA"), scheme)
    for part, box in (("Left", (0, 0, w, H - 1)), ("Right", (W - w - 1, 0, W - 1, H - 1)),
                      ("Telo", (w, 0, W - w, H - 1))):
        im = load(part)
        bw, bh = box[2] - box[0], box[3] - box[1]
        if bw <= 0 or bh <= 0:
            continue
        if im.size != (bw, bh):
            im = im.resize((bw, bh), Image.BILINEAR)
        face.alpha_composite(im, (box[0], box[1]))
    return face
