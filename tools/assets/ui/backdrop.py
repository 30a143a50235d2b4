# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""The main background: an antique oval world map on parchment.

Raster parts (paper, land, coast and water-lining) are computed with numpy at twice the final
size; the engraved ornaments (graticule, rhumb lines, compass roses, graduated oval border and
the frame) are written as SVG and rasterised by rsvg-convert at the same size. Everything is
composited, reduced to 1680 x 1050 and darkened towards the edges.

Coastlines: Natural Earth 1:50m land (public domain), as TopoJSON from the npm package
world-atlas (ISC licence).
"""
import json
import math
import os
import subprocess
import tempfile

import numpy as np
from PIL import Image, ImageDraw
from scipy import ndimage

import paper

W, H = 1680, 1050          # final size
S = 2                      # working supersampling
CX, CY = W / 2, H / 2      # centre of the oval map
A, B = 760.0, 405.0        # semi-axes of the oval map

INK = (62, 34, 22)
SEPIA = (96, 60, 36)
RED = "#8b0000"
MAROON = "#5c0a0a"
GOLD = "#d3a640"
GOLD_LIGHT = "#f0d68a"
GOLD_DARK = "#9c6f1c"
PARCH = "#efe0b8"
INK_HEX = "#3e2216"


# ------------------------------------------------------------------ projection and coastline data

def hammer(lon, lat):
    """Hammer projection, degrees in, canvas pixels (1x) out."""
    lam = np.radians(lon) / 2.0
    phi = np.radians(lat)
    d = np.sqrt(1.0 + np.cos(phi) * np.cos(lam))
    x = 2.0 * math.sqrt(2.0) * np.cos(phi) * np.sin(lam) / d
    y = math.sqrt(2.0) * np.sin(phi) / d
    return CX + x * A / (2.0 * math.sqrt(2.0)), CY - y * B / math.sqrt(2.0)


def load_land_rings(atlas_dir):
    """Polygons of the land object as lists of rings of (lon, lat) arrays (first ring outer)."""
    topo = json.load(open(os.path.join(atlas_dir, "land-50m.json")))
    sx, sy = topo["transform"]["scale"]
    tx, ty = topo["transform"]["translate"]
    arcs = []
    for arc in topo["arcs"]:
        q = np.cumsum(np.array(arc, float), axis=0)
        arcs.append(np.column_stack([q[:, 0] * sx + tx, q[:, 1] * sy + ty]))

    def ring(indices):
        pts = []
        for i in indices:
            a = arcs[i] if i >= 0 else arcs[~i][::-1]
            pts.append(a if not pts else a[1:])
        return np.vstack(pts)

    polys = []
    for geom in topo["objects"]["land"]["geometries"]:
        if geom["type"] == "Polygon":
            polys.append([ring(r) for r in geom["arcs"]])
        elif geom["type"] == "MultiPolygon":
            for p in geom["arcs"]:
                polys.append([ring(r) for r in p])
    return polys


def clip_lon(ring, lo, hi):
    """Sutherland-Hodgman clip of a (lon, lat) ring to lo <= lon <= hi."""
    def clip(pts, inside, cut):
        out = []
        n = len(pts)
        for i in range(n):
            p, q = pts[i - 1], pts[i]
            pin, qin = inside(p), inside(q)
            if qin:
                if not pin:
                    out.append(cut(p, q))
                out.append(q)
            elif pin:
                out.append(cut(p, q))
        return out

    def cutter(xc):
        def cut(p, q):
            t = (xc - p[0]) / (q[0] - p[0])
            return (xc, p[1] + t * (q[1] - p[1]))
        return cut

    pts = [tuple(p) for p in ring]
    pts = clip(pts, lambda p: p[0] >= lo, cutter(lo))
    if pts:
        pts = clip(pts, lambda p: p[0] <= hi, cutter(hi))
    return np.array(pts) if len(pts) >= 3 else None


def split_at_antimeridian(ring):
    """Rings that cross the 180th meridian away from the poles become pieces on both sides."""
    dl = np.diff(ring[:, 0])
    jumps = (np.abs(dl) > 180) & (np.abs(ring[1:, 1]) < 89) & (np.abs(ring[:-1, 1]) < 89)
    if not jumps.any():
        return [ring]
    lon = ring[:, 0].copy()
    lon[1:] -= np.cumsum(np.where(dl > 180, 360.0, np.where(dl < -180, -360.0, 0.0)))
    if lon.max() - lon.min() >= 359.0:
        return [ring]  # a ring round a pole (Antarctica): it is drawn as it is
    u = np.column_stack([lon, ring[:, 1]])
    pieces = []
    for shift in (-360.0, 0.0, 360.0):
        c = clip_lon(u + [shift, 0.0], -180.0, 180.0)
        if c is not None:
            pieces.append(c)
    return pieces


def land_mask(atlas_dir):
    img = Image.new("L", (W * S, H * S), 0)
    dr = ImageDraw.Draw(img)
    for poly in load_land_rings(atlas_dir):
        for k, r in enumerate(poly):
            for piece in split_at_antimeridian(r):
                x, y = hammer(piece[:, 0], piece[:, 1])
                pts = list(zip((x * S).tolist(), (y * S).tolist()))
                if len(pts) >= 3:
                    dr.polygon(pts, fill=255 if k == 0 else 0)
    return np.asarray(img) > 127


# ------------------------------------------------------------------ SVG helpers

def svg_doc(body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W * S}" height="{H * S}" '
            f'viewBox="0 0 {W} {H}"><defs>{defs}</defs>{body}</svg>')


def render_svg(svg):
    """Rasterises an SVG document to a float RGBA array (premultiplied colours are undone)."""
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "l.svg")
        dst = os.path.join(tmp, "l.png")
        with open(src, "w") as f:
            f.write(svg)
        subprocess.run(["rsvg-convert", "-w", str(W * S), "-h", str(H * S), "-o", dst, src],
                       check=True)
        return np.asarray(Image.open(dst).convert("RGBA")).astype(np.float32)


def path_d(xs, ys):
    return "M" + " L".join(f"{x:.2f},{y:.2f}" for x, y in zip(xs, ys))


def oval_clip():
    return f'<clipPath id="oval"><ellipse cx="{CX}" cy="{CY}" rx="{A}" ry="{B}"/></clipPath>'


def kite(cx, cy, ang, length, half, side, fill_l, fill_r, stroke_w):
    """One point of a compass rose, split along its axis into a dark and a light half."""
    ca, sa = math.cos(ang), math.sin(ang)
    tip = (cx + ca * length, cy + sa * length)
    bl = (cx + ca * side - sa * half, cy + sa * side + ca * half)
    br = (cx + ca * side + sa * half, cy + sa * side - ca * half)
    c = (cx, cy)
    f = lambda p: f"{p[0]:.2f},{p[1]:.2f}"
    return (f'<polygon points="{f(c)} {f(bl)} {f(tip)}" fill="{fill_l}" stroke="{INK_HEX}" '
            f'stroke-width="{stroke_w:.2f}" stroke-linejoin="round"/>'
            f'<polygon points="{f(c)} {f(tip)} {f(br)}" fill="{fill_r}" stroke="{INK_HEX}" '
            f'stroke-width="{stroke_w:.2f}" stroke-linejoin="round"/>')


FLEUR = (
    # central petal
    "M0,-1 C0.16,-0.82 0.2,-0.6 0.07,-0.36 L-0.07,-0.36 C-0.2,-0.6 -0.16,-0.82 0,-1 Z "
    # right petal curling out and down
    "M0.07,-0.36 C0.2,-0.42 0.36,-0.52 0.4,-0.68 C0.43,-0.8 0.34,-0.88 0.26,-0.84 "
    "C0.2,-0.81 0.2,-0.72 0.27,-0.7 C0.27,-0.58 0.16,-0.46 0.04,-0.3 Z "
    # left petal
    "M-0.07,-0.36 C-0.2,-0.42 -0.36,-0.52 -0.4,-0.68 C-0.43,-0.8 -0.34,-0.88 -0.26,-0.84 "
    "C-0.2,-0.81 -0.2,-0.72 -0.27,-0.7 C-0.27,-0.58 -0.16,-0.46 -0.04,-0.3 Z "
    # band
    "M-0.22,-0.34 L0.22,-0.34 L0.22,-0.25 L-0.22,-0.25 Z "
    # foot
    "M-0.05,-0.25 L0.05,-0.25 C0.12,-0.16 0.22,-0.12 0.26,-0.04 C0.16,-0.08 0.08,-0.1 0,-0.06 "
    "C-0.08,-0.1 -0.16,-0.08 -0.26,-0.04 C-0.22,-0.12 -0.12,-0.16 -0.05,-0.25 Z"
)


def rose(cx, cy, R, rot=0.0, fleur=True, rich=True):
    """A 32-point compass rose with a graduated ring, optionally a fleur-de-lis at north."""
    out = []
    sw = max(R * 0.012, 0.6)
    if rich:
        out.append(f'<circle cx="{cx}" cy="{cy}" r="{R * 0.97:.2f}" fill="{PARCH}" fill-opacity="0.55" '
                   f'stroke="{INK_HEX}" stroke-width="{sw * 1.3:.2f}"/>')
        circ = 2 * math.pi * R * 0.82
        out.append(f'<circle cx="{cx}" cy="{cy}" r="{R * 0.82:.2f}" fill="none" stroke="{GOLD}" '
                   f'stroke-width="{R * 0.09:.2f}"/>')
        out.append(f'<circle cx="{cx}" cy="{cy}" r="{R * 0.82:.2f}" fill="none" stroke="{RED}" '
                   f'stroke-width="{R * 0.09:.2f}" stroke-dasharray="{circ / 64:.3f}" '
                   f'transform="rotate({math.degrees(rot) - 90 + 360 / 128:.3f} {cx} {cy})"/>')
        for r in (0.775, 0.865, 0.93):
            out.append(f'<circle cx="{cx}" cy="{cy}" r="{R * r:.2f}" fill="none" stroke="{INK_HEX}" '
                       f'stroke-width="{sw:.2f}"/>')
        # 32 small ticks between the ring and the outer circle
        for k in range(128):
            a = rot + k * math.pi / 64
            r1 = R * 0.865
            r2 = R * (0.93 if k % 4 == 0 else 0.9)
            out.append(f'<line x1="{cx + r1 * math.cos(a):.2f}" y1="{cy + r1 * math.sin(a):.2f}" '
                       f'x2="{cx + r2 * math.cos(a):.2f}" y2="{cy + r2 * math.sin(a):.2f}" '
                       f'stroke="{INK_HEX}" stroke-width="{sw * 0.8:.2f}"/>')
    else:
        out.append(f'<circle cx="{cx}" cy="{cy}" r="{R * 0.8:.2f}" fill="none" stroke="{INK_HEX}" '
                   f'stroke-width="{sw:.2f}"/>')
        out.append(f'<circle cx="{cx}" cy="{cy}" r="{R * 0.74:.2f}" fill="none" stroke="{RED}" '
                   f'stroke-width="{sw:.2f}"/>')
    levels = [
        (1, 0.50, 0.045, "#6b4a2e", "#eadbb4"),
        (2, 0.64, 0.065, GOLD_DARK, GOLD_LIGHT),
        (4, 0.80, 0.095, MAROON, "#e8cfa0"),
        (8, 1.0, 0.13, RED, PARCH),
    ]
    for step, ln, hw, dark, light in levels:
        for k in range(32):
            if k % step != 0 or (step < 8 and k % (step * 2) == 0):
                continue
            a = rot - math.pi / 2 + k * 2 * math.pi / 32
            length = R * ln * (0.88 if (step == 8 and fleur and k == 0) else 1.0)
            out.append(kite(cx, cy, a, length, R * hw, R * hw * 1.6, dark, light, sw))
    out.append(f'<circle cx="{cx}" cy="{cy}" r="{R * 0.07:.2f}" fill="{GOLD}" stroke="{INK_HEX}" '
               f'stroke-width="{sw:.2f}"/>')
    out.append(f'<circle cx="{cx}" cy="{cy}" r="{R * 0.028:.2f}" fill="{RED}"/>')
    if fleur:
        fs = R * 0.36
        nx = cx + math.cos(rot - math.pi / 2) * R * 0.86
        ny = cy + math.sin(rot - math.pi / 2) * R * 0.86
        out.append(f'<path d="{FLEUR}" fill="{RED}" stroke="{INK_HEX}" stroke-width="{sw / fs * 1.2:.4f}" '
                   f'transform="translate({nx:.2f},{ny:.2f}) rotate({math.degrees(rot):.2f}) '
                   f'scale({fs:.2f})"/>')
        out.append(f'<path d="{FLEUR}" fill="none" stroke="{GOLD_LIGHT}" stroke-width="{sw / fs * 0.5:.4f}" '
                   f'transform="translate({nx - 0.6:.2f},{ny - 0.6:.2f}) rotate({math.degrees(rot):.2f}) '
                   f'scale({fs * 0.96:.2f})" opacity="0.7"/>')
    return "".join(out)


def ellipse_perimeter(a, b):
    h = ((a - b) / (a + b)) ** 2
    return math.pi * (a + b) * (1 + 3 * h / (10 + math.sqrt(4 - 3 * h)))


# ------------------------------------------------------------------ vector layers

SEA_ROSES = [(-29.0, -33.0, 44.0), (80.0, -22.0, 40.0), (-150.0, 12.0, 30.0)]


def layer_rhumbs():
    body = []
    for lon, lat, _ in SEA_ROSES:
        x, y = hammer(lon, lat)
        for k in range(32):
            a = k * 2 * math.pi / 32
            col = RED if k % 8 == 4 else ("#6b4a2e" if k % 2 == 0 else "#9a6a3a")
            wdt = 0.8 if k % 8 == 4 else 0.6
            body.append(f'<line x1="{x:.2f}" y1="{y:.2f}" x2="{x + 2400 * math.cos(a):.2f}" '
                        f'y2="{y + 2400 * math.sin(a):.2f}" stroke="{col}" stroke-width="{wdt}"/>')
    return svg_doc(f'<g clip-path="url(#oval)">{"".join(body)}</g>', oval_clip())


def layer_graticule():
    body = []
    lat = np.linspace(-90, 90, 361)
    for lon in range(-180, 181, 30):
        x, y = hammer(np.full_like(lat, lon), lat)
        body.append(f'<path d="{path_d(x, y)}" fill="none" stroke="#7a3b22" stroke-width="0.8"/>')
    lon = np.linspace(-180, 180, 721)
    for la in range(-60, 61, 30):
        x, y = hammer(lon, np.full_like(lon, la))
        wdt = 1.5 if la == 0 else 0.8
        col = RED if la == 0 else "#7a3b22"
        body.append(f'<path d="{path_d(x, y)}" fill="none" stroke="{col}" stroke-width="{wdt}"/>')
    for la in (23.44, -23.44, 66.56, -66.56):
        x, y = hammer(lon, np.full_like(lon, la))
        body.append(f'<path d="{path_d(x, y)}" fill="none" stroke="{RED}" stroke-width="0.9" '
                    f'stroke-dasharray="7 5"/>')
    return svg_doc(f'<g clip-path="url(#oval)">{"".join(body)}</g>', oval_clip())


def layer_ornament():
    body = []
    # engraved shading round the oval, in the corners
    hatch = []
    for k in range(34):
        e = 30 + 7 * k
        op = 0.30 * (1 - k / 34) ** 1.3
        hatch.append(f'<ellipse cx="{CX}" cy="{CY}" rx="{A + e}" ry="{B + e}" fill="none" '
                     f'stroke="#5a3418" stroke-width="0.9" stroke-opacity="{op:.3f}"/>')
    body.append("".join(hatch))
    # graduated border of the oval
    rb = 11.0
    per = ellipse_perimeter(A + rb, B + rb)
    body.append(f'<ellipse cx="{CX}" cy="{CY}" rx="{A + rb}" ry="{B + rb}" fill="none" '
                f'stroke="{GOLD}" stroke-width="14"/>')
    body.append(f'<ellipse cx="{CX}" cy="{CY}" rx="{A + rb + 3.5}" ry="{B + rb + 3.5}" fill="none" '
                f'stroke="{RED}" stroke-width="7" stroke-dasharray="{per / 144:.3f}"/>')
    body.append(f'<ellipse cx="{CX}" cy="{CY}" rx="{A + rb - 3.5}" ry="{B + rb - 3.5}" fill="none" '
                f'stroke="{INK_HEX}" stroke-width="7" stroke-opacity="0.85" '
                f'stroke-dasharray="{per / 144:.3f}" stroke-dashoffset="{per / 144:.3f}"/>')
    for e, wdt in ((0, 1.6), (rb, 0.7), (2 * rb, 1.8), (2 * rb + 4, 0.8)):
        body.append(f'<ellipse cx="{CX}" cy="{CY}" rx="{A + e}" ry="{B + e}" fill="none" '
                    f'stroke="{INK_HEX}" stroke-width="{wdt}"/>')
    # compass roses in the sea
    for lon, lat, r in SEA_ROSES:
        x, y = hammer(lon, lat)
        body.append(rose(x, y, r, rich=False, fleur=True))
    # corner roses
    mx, top, bot = 132, 152, H - 134
    for (x, y) in ((mx, top), (W - mx, top), (mx, bot), (W - mx, bot)):
        body.append(rose(x, y, 84, fleur=True, rich=True))
    # frame
    body.append(frame())
    return svg_doc("".join(body))


def frame():
    out = []
    o = 0.0
    out.append(f'<rect x="0" y="0" width="{W}" height="{H}" fill="none" stroke="#3a0606" stroke-width="28"/>')
    out.append(f'<rect x="14" y="14" width="{W - 28}" height="{H - 28}" fill="none" stroke="{GOLD}" stroke-width="2.2"/>')
    out.append(f'<rect x="26.5" y="26.5" width="{W - 53}" height="{H - 53}" fill="none" stroke="{RED}" stroke-width="23"/>')
    out.append(f'<rect x="38" y="38" width="{W - 76}" height="{H - 76}" fill="none" stroke="{GOLD}" stroke-width="2.2"/>')
    out.append(f'<rect x="42" y="42" width="{W - 84}" height="{H - 84}" fill="none" stroke="{INK_HEX}" stroke-width="1"/>')
    # gold lozenges and dots along the red band
    mid = 26.5
    step = 22.0

    def lozenge(x, y, horiz):
        a, b = (6.5, 4.2) if horiz else (4.2, 6.5)
        return (f'<polygon points="{x - a:.2f},{y:.2f} {x:.2f},{y - b:.2f} {x + a:.2f},{y:.2f} {x:.2f},{y + b:.2f}" '
                f'fill="{GOLD}" stroke="#6b4a10" stroke-width="0.5"/>')

    def dot(x, y):
        return f'<circle cx="{x:.2f}" cy="{y:.2f}" r="1.6" fill="{GOLD_LIGHT}"/>'

    n = int((W - 2 * 40) / step)
    x0 = (W - n * step) / 2
    for i in range(n + 1):
        x = x0 + i * step
        for y in (mid, H - mid):
            out.append(lozenge(x, y, True))
            if i < n:
                out.append(dot(x + step / 2, y))
    n = int((H - 2 * 40) / step)
    y0 = (H - n * step) / 2
    for i in range(n + 1):
        y = y0 + i * step
        for x in (mid, W - mid):
            out.append(lozenge(x, y, False))
            if i < n:
                out.append(dot(x, y + step / 2))
    # corner blocks with a small rosette
    for (x, y) in ((mid, mid), (W - mid, mid), (mid, H - mid), (W - mid, H - mid)):
        out.append(f'<rect x="{x - 15:.2f}" y="{y - 15:.2f}" width="30" height="30" fill="{MAROON}" '
                   f'stroke="{GOLD}" stroke-width="2"/>')
        for k in range(8):
            a = k * math.pi / 4
            out.append(kite(x, y, a, 12 if k % 2 == 0 else 8, 2.6, 3.5, GOLD_DARK, GOLD_LIGHT, 0.5))
        out.append(f'<circle cx="{x}" cy="{y}" r="2.2" fill="{RED}" stroke="{GOLD}" stroke-width="0.6"/>')
    return "".join(out)


# ------------------------------------------------------------------ compositing

def age(img, rng):
    """Foxing spots and a few faint stains, as on an old sheet."""
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    dark = np.zeros((H, W), np.float32)
    for _ in range(70):
        x, y = rng.uniform(0, W), rng.uniform(0, H)
        r = rng.uniform(1.2, 4.5)
        dark += rng.uniform(0.05, 0.16) * np.exp(-((xx - x) ** 2 + (yy - y) ** 2) / (2 * r * r))
    for _ in range(5):
        x, y = rng.uniform(0.1, 0.9) * W, rng.uniform(0.1, 0.9) * H
        r = rng.uniform(40, 110)
        d = np.sqrt((xx - x) ** 2 + (yy - y) ** 2)
        dark += 0.05 * np.exp(-((d - r) / 3.0) ** 2) + 0.025 * np.clip(1 - d / r, 0, 1)
    dark = np.clip(dark, 0, 0.35)[..., None]
    stain = np.array([150, 100, 50], np.float32)
    return img * (1 - dark) + stain * dark * 0.55 + img * dark * 0.45


def over(base, rgba, mask=None, opacity=1.0):
    a = rgba[..., 3:4] / 255.0 * opacity
    if mask is not None:
        a = a * mask[..., None]
    return base * (1 - a) + rgba[..., :3] * a


def paint(base, colour, alpha):
    a = np.clip(alpha, 0, 1)[..., None]
    return base * (1 - a) + np.array(colour, np.float32) * a


def make_background(atlas_dir, seed=11):
    rng = np.random.default_rng(seed)
    hs, ws = H * S, W * S
    # paper
    field = paper.paper_field(hs, ws, rng, scale=2.4)
    img = paper.colourise(field, amount=0.32).astype(np.float32)
    tone = paper.periodic_noise(hs, ws, 90, rng)
    img *= (1.0 + 0.035 * tone)[..., None]

    yy, xx = np.mgrid[0:hs, 0:ws].astype(np.float32)
    X = (xx + 0.5) / S
    Y = (yy + 0.5) / S
    rho = np.sqrt(((X - CX) / A) ** 2 + ((Y - CY) / B) ** 2)
    grad = np.sqrt(((X - CX) / A ** 2) ** 2 + ((Y - CY) / B ** 2) ** 2) / np.maximum(rho, 1e-6)
    edist = (rho - 1.0) / np.maximum(grad, 1e-9)  # approx. distance outside the oval, 1x pixels
    inside = np.clip(0.5 - edist * S, 0, 1)

    land = land_mask(atlas_dir)
    din = ndimage.distance_transform_edt(land)
    dout = ndimage.distance_transform_edt(~land)
    sd = np.where(land, din - 0.5, -(dout - 0.5)) / S   # signed distance to the coast, 1x pixels
    del din, dout
    landf = np.clip(sd * S + 0.5, 0, 1)

    # sea and land tones
    sea = img * np.array([0.915, 0.875, 0.790], np.float32)
    lnd = img * 0.72 + np.array([246, 234, 204], np.float32) * 0.28
    inner = sea * (1 - landf[..., None]) + lnd * landf[..., None]
    # hand-coloured wash along the coasts
    wash = np.where(sd > 0, 0.36 * np.exp(-np.maximum(sd, 0) / 7.0), 0.0)
    inner = paint(inner, (184, 70, 48), wash * landf)
    # water-lining
    dsea = -sd
    wl = np.zeros_like(sd)
    for dk, ak in ((5.0, 0.55), (10.5, 0.40), (17.0, 0.26), (25.0, 0.14)):
        wl = np.maximum(wl, ak * np.clip(1 - np.abs(dsea - dk) / 0.65, 0, 1))
    inner = paint(inner, SEPIA, wl * (1 - landf))
    seamask = (1 - landf) * inside
    inner = over(inner, render_svg(layer_rhumbs()), mask=seamask, opacity=0.32)
    inner = over(inner, render_svg(layer_graticule()), opacity=0.42)
    # coast
    coast = 0.95 * np.clip((0.85 - np.abs(sd)) / 0.5 + 0.5, 0, 1)
    inner = paint(inner, INK, coast)

    # outside the oval: a deeper, warmer parchment
    outer = img * np.array([0.86, 0.77, 0.64], np.float32)
    img = outer * (1 - inside[..., None]) + inner * inside[..., None]
    del inner, outer, sea, lnd
    img = over(img, render_svg(layer_ornament()))

    # reduce to the final size
    small = Image.fromarray(np.clip(np.rint(img), 0, 255).astype(np.uint8), "RGB")
    small = small.resize((W, H), Image.LANCZOS)
    out = np.asarray(small).astype(np.float32)

    out = age(out, rng)

    # vignette: darker and browner towards the edges and corners
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    u = (xx + 0.5 - CX) / (W / 2)
    v = (yy + 0.5 - CY) / (H / 2)
    r = np.sqrt((u ** 2 + v ** 2) / 2.0) * 1.0   # 0 centre, 1 corner
    r2 = np.maximum(np.abs(u), np.abs(v))
    k = np.clip((0.62 * r + 0.38 * r2 - 0.42) / 0.58, 0, 1) ** 1.7
    tint = np.array([0.50, 0.36, 0.30], np.float32)
    out = out * (1 - k[..., None] * (1 - tint))
    # very faint warm glow in the middle
    g = np.exp(-(u ** 2 + v ** 2) / 0.35)
    out = out * (1 + 0.04 * g[..., None])
    return Image.fromarray(np.clip(np.rint(out), 0, 255).astype(np.uint8), "RGB")
