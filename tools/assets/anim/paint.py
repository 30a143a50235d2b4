# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""Small painting kit for the animations: premultiplied float layers drawn at SS times the final
size, shaded shapes (cylinders, spheres, faceted stars, waving cloth, a globe), an outline pass
and the GIF writer.

A layer is a numpy array (height, width, 4) of premultiplied RGBA in 0 ... 1.
"""
import json
import os
import subprocess
import tempfile

import numpy as np
from PIL import Image, ImageDraw
from scipy import ndimage
from scipy.spatial import cKDTree

SS = 4  # every frame is painted at 4x and reduced by area averaging

# The game's colours: glossy red pills with yellow captions, parchment dialogs.
RED = (0.62, 0.08, 0.08)
RED_DARK = (0.36, 0.03, 0.04)
RED_LIGHT = (0.86, 0.22, 0.18)
GOLD = (0.95, 0.76, 0.27)
GOLD_DARK = (0.58, 0.38, 0.08)
GOLD_LIGHT = (1.0, 0.95, 0.62)
PARCH = (0.94, 0.86, 0.66)
PARCH_DARK = (0.78, 0.64, 0.42)
INK = (0.20, 0.10, 0.04)
LIGHT = np.array([-0.45, -0.62, 0.64])
LIGHT = LIGHT / np.linalg.norm(LIGHT)


def hexc(s):
    s = s.lstrip("#")
    return tuple(int(s[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def layer(w, h):
    return np.zeros((h, w, 4))


def over(dst, src, x=0, y=0):
    """Composite src over dst in place, src's top-left at integer (x, y)."""
    h, w = src.shape[:2]
    H, W = dst.shape[:2]
    x0, y0, x1, y1 = max(x, 0), max(y, 0), min(x + w, W), min(y + h, H)
    if x0 >= x1 or y0 >= y1:
        return dst
    s = src[y0 - y:y1 - y, x0 - x:x1 - x]
    d = dst[y0:y1, x0:x1]
    d[:] = s + d * (1.0 - s[..., 3:4])
    return dst


def paint(mask, rgb):
    """A layer from a coverage mask (h, w) and a colour (3,) or colour field (h, w, 3)."""
    rgb = np.asarray(rgb, dtype=float)
    if rgb.ndim == 1:
        rgb = np.broadcast_to(rgb, mask.shape + (3,))
    out = np.empty(mask.shape + (4,))
    out[..., :3] = np.clip(rgb, 0, 1) * mask[..., None]
    out[..., 3] = mask
    return out


def poly_mask(w, h, pts):
    im = Image.new("L", (w, h), 0)
    ImageDraw.Draw(im).polygon([(float(x), float(y)) for x, y in pts], fill=255)
    return np.asarray(im, dtype=float) / 255.0


def ellipse_mask(w, h, cx, cy, rx, ry):
    ys, xs = np.mgrid[0:h, 0:w] + 0.5
    return (((xs - cx) / rx) ** 2 + ((ys - cy) / ry) ** 2 <= 1.0).astype(float)


def line_mask(w, h, pts, width):
    im = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(im)
    d.line([(float(x), float(y)) for x, y in pts], fill=255, width=int(round(width)), joint="curve")
    r = width / 2.0
    for x, y in (pts[0], pts[-1]):
        d.ellipse([x - r, y - r, x + r, y + r], fill=255)
    return np.asarray(im, dtype=float) / 255.0


def mix(a, b, t):
    a, b = np.asarray(a, float), np.asarray(b, float)
    t = np.asarray(t, float)
    if t.ndim:
        t = t[..., None]
    return a * (1 - t) + b * t


def metal_ramp(t, dark=GOLD_DARK, mid=GOLD, light=GOLD_LIGHT):
    """Map t in 0 ... 1 (shade) to a polished metal colour."""
    t = np.clip(np.asarray(t, float), 0, 1)
    lo = mix(dark, mid, np.clip(t / 0.6, 0, 1))
    hi = mix(mid, light, np.clip((t - 0.6) / 0.4, 0, 1))
    return np.where((t < 0.6)[..., None] if t.ndim else t < 0.6, lo, hi)


def cylinder_v(w, h, x0, x1, y0, y1, dark=GOLD_DARK, mid=GOLD, light=GOLD_LIGHT):
    """A vertical polished rod between x0 and x1 (SS pixels)."""
    ys, xs = np.mgrid[0:h, 0:w] + 0.5
    m = ((xs >= x0) & (xs < x1) & (ys >= y0) & (ys < y1)).astype(float)
    u = np.clip((xs - x0) / max(x1 - x0, 1e-6), 0, 1) * 2 - 1  # -1 ... 1 across
    nz = np.sqrt(np.clip(1 - u ** 2, 0, 1))
    lam = np.clip(u * LIGHT[0] + nz * LIGHT[2], 0, 1)
    specular = np.clip(u * LIGHT[0] + nz * LIGHT[2], 0, 1) ** 18
    shade = 0.15 + 0.75 * lam + 0.4 * specular
    return paint(m, metal_ramp(shade, dark, mid, light))


def sphere(w, h, cx, cy, r, dark=GOLD_DARK, mid=GOLD, light=GOLD_LIGHT):
    ys, xs = np.mgrid[0:h, 0:w] + 0.5
    nx, ny = (xs - cx) / r, (ys - cy) / r
    d2 = nx ** 2 + ny ** 2
    m = (d2 <= 1).astype(float)
    nz = np.sqrt(np.clip(1 - d2, 0, 1))
    lam = np.clip(nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2], 0, 1)
    shade = 0.12 + 0.72 * lam + 0.5 * lam ** 24
    return paint(m, metal_ramp(shade, dark, mid, light))


def star_points(cx, cy, R, r, rot=0.0, n=5):
    pts = []
    for i in range(2 * n):
        a = rot - np.pi / 2 + i * np.pi / n
        rad = R if i % 2 == 0 else r
        pts.append((cx + rad * np.cos(a), cy + rad * np.sin(a)))
    return pts


def faceted_star(w, h, cx, cy, R, rot=0.0, base=GOLD, dark=GOLD_DARK, light=GOLD_LIGHT,
                 ratio=0.45, gleam=0.0, n=5):
    """A bevelled five-pointed star: every arm has a lit and a shaded facet."""
    out = layer(w, h)
    pts = star_points(cx, cy, R, R * ratio, rot, n)
    for i in range(0, 2 * n, 2):
        tip = pts[i]
        for side in (-1, 1):
            inner = pts[(i + side) % (2 * n)]
            # Facet normal: tilt towards the bisector of tip and inner corner.
            mx = (tip[0] + inner[0]) / 2 - cx
            my = (tip[1] + inner[1]) / 2 - cy
            ln = np.hypot(mx, my) + 1e-9
            nrm = np.array([mx / ln * 0.75, my / ln * 0.75, 0.66])
            nrm /= np.linalg.norm(nrm)
            lam = float(np.clip(nrm @ LIGHT, 0, 1))
            shade = 0.2 + 0.85 * lam + gleam
            col = metal_ramp(shade, dark, base, light)
            m = poly_mask(w, h, [(cx, cy), tip, inner])
            over(out, paint(m, col))
    return out


def outline(body, width, rgb=INK, alpha=1.0):
    """Put a dark rim of `width` SS pixels under the silhouette of `body`."""
    solid = body[..., 3] > 0.5
    r = int(round(width))
    yy, xx = np.mgrid[-r:r + 1, -r:r + 1]
    disk = xx ** 2 + yy ** 2 <= r * r + 0.5
    grown = ndimage.binary_dilation(solid, structure=disk).astype(float) * alpha
    out = paint(grown, rgb)
    return over(out, body)


def reduce(l, f=SS):
    h, w = l.shape[:2]
    return l.reshape(h // f, f, w // f, f, 4).mean(axis=(1, 3))


def straight(l):
    a = l[..., 3:4]
    rgb = np.where(a > 1e-6, l[..., :3] / np.maximum(a, 1e-6), 0)
    return np.concatenate([np.clip(rgb, 0, 1), a], axis=2)


def sample(tex, v, u):
    """Bilinear lookup of a premultiplied texture at fractional rows v, columns u (0 ... 1)."""
    th, tw = tex.shape[:2]
    coords = [np.clip(v, 0, 1) * (th - 1), np.clip(u, 0, 1) * (tw - 1)]
    return np.stack([ndimage.map_coordinates(tex[..., c], coords, order=1, mode="nearest")
                     for c in range(4)], axis=-1)


def waving_cloth(w, h, tex, x0, y0, length, height, t, amp, waves=1.25, droop=0.0,
                 shade=0.32, phase=0.0, mirror=False):
    """Cloth fixed along x = x0 (the pole), flying to the right (left when mirrored).

    t in 0 ... 1 is the loop phase; ripples run from the pole to the free edge.
    """
    ys, xs = np.mgrid[0:h, 0:w] + 0.5
    u = (x0 - xs) / length if mirror else (xs - x0) / length
    uc = np.clip(u, 0, 1)
    ph = 2 * np.pi * (waves * uc - t) + phase
    env = amp * (0.15 + 0.85 * uc) * uc ** 0.8
    top = y0 + env * np.sin(ph) + droop * uc ** 2
    # The cloth looks a little narrower where it turns away from us.
    hh = height * (1 - 0.06 * uc * (1 + np.cos(ph)))
    v = (ys - top) / hh
    inside = (u >= 0) & (u <= 1) & (v >= 0) & (v <= 1)
    col = sample(tex, v, uc)
    k = 1 - shade * np.cos(ph) * np.clip(uc * 4, 0, 1)
    col[..., :3] *= k[..., None]
    col *= inside[..., None]
    col[..., :3] = np.minimum(col[..., :3], col[..., 3:4])
    return col


def sparkle(w, h, cx, cy, size, strength):
    """A four-ray twinkle; strength 0 ... 1."""
    if strength <= 0.02:
        return layer(w, h)
    s = size * (0.4 + 0.6 * strength)
    th = max(s * 0.16, 2.0)
    pts = [(cx, cy - s), (cx + th, cy - th), (cx + s * 0.8, cy), (cx + th, cy + th),
           (cx, cy + s), (cx - th, cy + th), (cx - s * 0.8, cy), (cx - th, cy - th)]
    m = poly_mask(w, h, pts)
    ys, xs = np.mgrid[0:h, 0:w] + 0.5
    d = np.hypot(xs - cx, ys - cy) / s
    col = mix(GOLD_LIGHT, (1, 1, 1), np.clip(1 - d * 1.5, 0, 1))
    return paint(m, col)


# ---------------------------------------------------------------- the globe

def load_land(path):
    """Land of the world as a list of polygons (lists of (lon, lat)) from a TopoJSON file."""
    d = json.load(open(path))
    sx, sy = d["transform"]["scale"]
    tx, ty = d["transform"]["translate"]
    arcs = []
    for arc in d["arcs"]:
        x = y = 0
        pts = []
        for dx, dy in arc:
            x += dx
            y += dy
            pts.append((x * sx + tx, y * sy + ty))
        arcs.append(pts)

    def ring(idx):
        pts = []
        for i in idx:
            a = arcs[i] if i >= 0 else arcs[~i][::-1]
            pts.extend(a if not pts else a[1:])
        return pts

    polys = []
    for g in d["objects"]["land"]["geometries"]:
        if g["type"] == "Polygon":
            polys.append([ring(r) for r in g["arcs"]])
        elif g["type"] == "MultiPolygon":
            for p in g["arcs"]:
                polys.append([ring(r) for r in p])
    return polys


def land_texture(path, tw=2048):
    """Equirectangular old-map texture: parchment sea, ochre land, brown coasts and grid."""
    th = tw // 2
    im = Image.new("L", (tw, th), 0)
    d = ImageDraw.Draw(im)

    def proj(p):
        return [((lon + 180) / 360 * tw, (90 - lat) / 180 * th) for lon, lat in p]
    for poly in load_land(path):
        d.polygon(proj(poly[0]), fill=255)
        for hole in poly[1:]:
            d.polygon(proj(hole), fill=0)
    land = np.asarray(im, dtype=float) / 255.0
    land[int(th * (90 + 84) / 180):, :] = 1.0  # close the Antarctic cap
    coast = ndimage.binary_dilation(land > 0.5, iterations=3) & ~ndimage.binary_erosion(
        land > 0.5, iterations=1)
    shore = ndimage.binary_dilation(land > 0.5, iterations=9) & (land < 0.5)
    ys, xs = np.mgrid[0:th, 0:tw]
    rng = np.random.default_rng(7)
    grain = ndimage.gaussian_filter(rng.random((th, tw)), 3) - 0.5
    sea = mix(hexc("#b9cdb8"), hexc("#d6dcc0"), np.clip(0.5 + grain * 6, 0, 1))
    sea = np.where(shore[..., None], mix(sea, hexc("#e6e2c2"), 0.55), sea)
    ground = mix(hexc("#c9a25a"), hexc("#e2c27e"), np.clip(0.5 + grain * 8, 0, 1))
    lat = 90 - (ys + 0.5) / th * 180
    ground = np.where((np.abs(lat) > 62)[..., None], mix(ground, hexc("#efe6cf"), 0.75), ground)
    rgb = np.where((land > 0.5)[..., None], ground, sea)
    rgb = np.where(coast[..., None], mix(rgb, hexc("#6b4220"), 0.85), rgb)
    lon = (xs + 0.5) / tw * 360 - 180
    gl = 1.4 * 360 / tw
    grid = (np.abs(((lon + 15) % 30) - 15) < gl) | (np.abs(((lat + 15) % 30) - 15) < gl)
    equator = np.abs(lat) < gl * 1.4
    rgb = np.where(grid[..., None], mix(rgb, hexc("#7a5a34"), 0.45), rgb)
    rgb = np.where(equator[..., None], mix(rgb, hexc("#8e1c16"), 0.75), rgb)
    return rgb


def globe(w, h, cx, cy, r, tex, spin, tilt=np.radians(23.5)):
    """An orthographic view of the textured globe; spin in turns (0 ... 1)."""
    ys, xs = np.mgrid[0:h, 0:w] + 0.5
    nx, ny = (xs - cx) / r, (ys - cy) / r
    d2 = nx ** 2 + ny ** 2
    m = (d2 <= 1).astype(float)
    nz = np.sqrt(np.clip(1 - d2, 0, 1))
    # Undo the axis tilt (in the picture plane), then read latitude and longitude.
    c, s = np.cos(tilt), np.sin(tilt)
    px = c * nx + s * ny
    py = -s * nx + c * ny
    lat = np.degrees(np.arcsin(np.clip(-py, -1, 1)))
    lon = np.degrees(np.arctan2(px, nz)) - spin * 360.0  # eastward, as the Earth turns
    th, tw = tex.shape[:2]
    iu = (((lon + 180) % 360) / 360 * tw).astype(int) % tw
    iv = np.clip(((90 - lat) / 180 * th).astype(int), 0, th - 1)
    rgb = tex[iv, iu]
    lam = np.clip(nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2], 0, 1)
    rgb = rgb * (0.38 + 0.72 * lam)[..., None]
    rgb = mix(rgb, (1, 0.97, 0.85), 0.55 * lam ** 30)  # varnish highlight
    rgb = mix(rgb, hexc("#3a2410"), 0.35 * np.clip(d2 - 0.7, 0, 1) / 0.3)
    return paint(m, rgb)


# ---------------------------------------------------------------- GIF output

def finish_frame(l):
    """Reduce a painted SS layer to final size, straight alpha."""
    return straight(reduce(l))


def write_gif(frames, path, delay_cs, colors=128, tmp_dir=None):
    """Write frames (final-size straight RGBA float arrays) as a looping GIF with one palette.

    GIF transparency is all or nothing: pixels at least half covered become opaque. All
    subjects carry a dark rim, so the hard edge reads as a drawn line on any backdrop.
    """
    opaque = [f[..., 3] >= 0.5 for f in frames]
    rgbs = [np.clip(np.rint(f[..., :3] * 255), 0, 255).astype(np.uint8) for f in frames]
    pix = np.concatenate([r[o] for r, o in zip(rgbs, opaque)], axis=0)
    side = int(np.ceil(np.sqrt(len(pix))))
    pad = np.zeros((side * side, 3), np.uint8)
    pad[:len(pix)] = pix
    pad[len(pix):] = pix[0]
    q = Image.fromarray(pad.reshape(side, side, 3), "RGB").quantize(
        colors=colors - 1, method=Image.Quantize.LIBIMAGEQUANT, dither=Image.Dither.NONE)
    pal = np.array(q.getpalette()[:(colors - 1) * 3], dtype=float).reshape(colors - 1, 3)
    tree = cKDTree(pal)
    pal_bytes = list(pal.astype(np.uint8).reshape(-1)) + [0, 0, 0] * (257 - colors)
    clear = colors - 1
    with tempfile.TemporaryDirectory(dir=tmp_dir) as tmp:
        names = []
        for k, (rgb, op) in enumerate(zip(rgbs, opaque)):
            _, idx = tree.query(rgb.reshape(-1, 3).astype(float))
            idx = idx.astype(np.uint8).reshape(rgb.shape[:2])
            idx[~op] = clear
            im = Image.fromarray(idx, "P")
            im.putpalette(pal_bytes)
            name = os.path.join(tmp, f"f{k:03d}.gif")
            im.save(name, transparency=clear, optimize=False)
            names.append(name)
        subprocess.run(["gifsicle", "--no-warnings", "-O3", "--lossy=50", "--loopcount=0",
                        f"--delay={delay_cs}", "--disposal=background"] + names +
                       ["-o", path], check=True)


def compass_rose(w, h, cx, cy, R, rot=0.0, light=GOLD_LIGHT, mid=GOLD, dark=GOLD_DARK,
                 minor=0.62, waist=0.17, ring=True):
    """An eight-pointed compass rose: four long and four short points, each split into a lit and
    a shaded half, the way old sea charts draw them."""
    out = layer(w, h)
    if ring:
        rr = R * 0.56
        m = ellipse_mask(w, h, cx, cy, rr, rr) - ellipse_mask(w, h, cx, cy, rr * 0.84, rr * 0.84)
        over(out, paint(np.clip(m, 0, 1), dark))
    for major in (False, True):
        length = R if major else R * minor
        base_ang = rot + (0 if major else np.pi / 4)
        for i in range(4):
            a = base_ang + i * np.pi / 2 - np.pi / 2
            tip = (cx + length * np.cos(a), cy + length * np.sin(a))
            wr = length * waist * (1.0 if major else 1.1)
            left = (cx + wr * np.cos(a - np.pi / 2), cy + wr * np.sin(a - np.pi / 2))
            right = (cx + wr * np.cos(a + np.pi / 2), cy + wr * np.sin(a + np.pi / 2))
            over(out, paint(poly_mask(w, h, [(cx, cy), left, tip]), light if major else mid))
            over(out, paint(poly_mask(w, h, [(cx, cy), tip, right]), dark))
    over(out, paint(ellipse_mask(w, h, cx, cy, R * 0.07, R * 0.07), dark))
    return out


def gleam(l, pos, width, strength, angle=0.6):
    """Brighten a premultiplied layer along a diagonal band through x*cos+y*sin = pos."""
    h, w = l.shape[:2]
    ys, xs = np.mgrid[0:h, 0:w] + 0.5
    d = xs * np.cos(angle) + ys * np.sin(angle) - pos
    k = strength * np.exp(-(d / width) ** 2)
    a = l[..., 3]
    for c in range(3):
        l[..., c] += (a - l[..., c]) * k
    return l


def hanging_cloth(w, h, tex, left, top, width, height, t, amp, phase=0.0, shade=0.3):
    """Cloth hung by its top edge; ripples run downwards and sway the lower edge."""
    ys, xs = np.mgrid[0:h, 0:w] + 0.5
    v = (ys - top) / height
    vc = np.clip(v, 0, 1)
    ph = 2 * np.pi * (0.7 * vc - t) + phase
    xo = amp * vc * np.sin(ph)
    u = (xs - left - xo) / width
    inside = (u >= 0) & (u <= 1) & (v >= 0) & (v <= 1)
    col = sample(tex, vc, np.clip(u, 0, 1))
    k = 1 - shade * np.cos(ph) * np.clip(vc * 3, 0, 1)
    col[..., :3] *= k[..., None]
    col *= inside[..., None]
    col[..., :3] = np.minimum(col[..., :3], col[..., 3:4])
    return col


def leaf(w, h, x, y, length, ang, width_ratio=0.38, rgb=(0.42, 0.52, 0.16), vein=(0.72, 0.78, 0.36)):
    """A pointed laurel leaf from its stalk end (x, y) in direction ang (radians)."""
    n = 14
    pts = []
    for i in range(n + 1):
        s = i / n
        pts.append((s, np.sin(np.pi * s) ** 0.9 * width_ratio / 2))
    outline_pts = [(p, q) for p, q in pts] + [(p, -q) for p, q in reversed(pts)]
    c, s_ = np.cos(ang), np.sin(ang)
    poly = [(x + length * (p * c - q * s_), y + length * (p * s_ + q * c)) for p, q in outline_pts]
    out = paint(poly_mask(w, h, poly), rgb)
    half = [(x + length * (p * c - q * s_), y + length * (p * s_ + q * c)) for p, q in pts]
    over(out, paint(poly_mask(w, h, [(x, y)] + half), mix(rgb, vein, 0.45)))
    return out


def laurel(w, h, cx, cy, radius, a0, a1, leaf_len, side, count=7):
    """A laurel branch along an arc around (cx, cy) from angle a0 to a1 (radians)."""
    out = layer(w, h)
    angs = np.linspace(a0, a1, 60)
    stem = [(cx + radius * np.cos(a), cy + radius * np.sin(a)) for a in angs]
    over(out, paint(line_mask(w, h, stem, leaf_len * 0.09), (0.36, 0.30, 0.10)))
    for i in range(count):
        a = a0 + (a1 - a0) * (i + 0.5) / count
        px, py = cx + radius * np.cos(a), cy + radius * np.sin(a)
        tang = a + (np.pi / 2 if a1 > a0 else -np.pi / 2)
        for k in (-1, 1):
            la = tang + k * 0.62
            size = leaf_len * (0.75 + 0.25 * (i + 1) / count)
            over(out, leaf(w, h, px, py, size, la))
    return out
