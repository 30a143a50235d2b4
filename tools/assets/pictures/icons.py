# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""Icons: round gilt seals with a gold pictogram, lamps, indicators, small sex pictures."""
import numpy as np

from common import (blank, layer, over, down, bevel, blur, dilate, noise, radial, vgrad, rgb,
                    ramp, gold_fill, shadow, ellipse_mask, rrect_mask, poly_mask, mdi_mask,
                    svg_mask, text_mask, RED_RAMP, PARCH_RAMP)

K = 4

DISCS = {
    "red": RED_RAMP,
    "blue": [(0.0, "020b26"), (0.35, "0a1f55"), (0.65, "173b87"), (0.85, "2d5cb0"), (1.0, "6f9ad6")],
    "green": [(0.0, "021405"), (0.35, "073515"), (0.62, "105a25"), (0.85, "2a7f3c"), (1.0, "76b97a")],
    "amber": [(0.0, "2a1300"), (0.35, "5d2c00"), (0.62, "8f4a00"), (0.85, "c06e0a"), (1.0, "e8a84a")],
}

# Own pictograms on the 24×24 design grid (even-odd fill cuts the holes).
ROBOT = ("M11.3 2.6 A0.7 0.7 0 0 1 12.7 2.6 L12.7 5 L11.3 5 Z "
         "M12 0.9 A1.35 1.35 0 1 1 11.99 0.9 Z "
         "M7.4 5 L16.6 5 A2.4 2.4 0 0 1 19 7.4 L19 10.6 A2.4 2.4 0 0 1 16.6 13 L7.4 13 "
         "A2.4 2.4 0 0 1 5 10.6 L5 7.4 A2.4 2.4 0 0 1 7.4 5 Z "
         "M9.2 7.6 A1.35 1.35 0 1 0 9.21 7.6 Z M14.8 7.6 A1.35 1.35 0 1 0 14.81 7.6 Z "
         "M9.6 10.6 L14.4 10.6 L14.4 11.5 L9.6 11.5 Z "
         "M3.6 7.6 L5 7.6 L5 10.4 L3.6 10.4 Z M19 7.6 L20.4 7.6 L20.4 10.4 L19 10.4 Z "
         "M10.6 13 L13.4 13 L13.4 14 L10.6 14 Z "
         "M8 14 L16 14 A2 2 0 0 1 18 16 L18 20 A2 2 0 0 1 16 22 L8 22 A2 2 0 0 1 6 20 L6 16 "
         "A2 2 0 0 1 8 14 Z "
         "M12 16.3 A1.3 1.3 0 1 0 12.01 16.3 Z M9.3 19.4 L14.7 19.4 L14.7 20.2 L9.3 20.2 Z "
         "M3.2 14.6 A1 1 0 0 1 5.2 14.6 L5.2 19.6 A1 1 0 0 1 3.2 19.6 Z "
         "M18.8 14.6 A1 1 0 0 1 20.8 14.6 L20.8 19.6 A1 1 0 0 1 18.8 19.6 Z")
WINDOW_FRAME = ("M3.5 3 L20.5 3 L20.5 19.4 L3.5 19.4 Z "
                "M5.1 4.6 L11.2 4.6 L11.2 10.4 L5.1 10.4 Z M12.8 4.6 L18.9 4.6 L18.9 10.4 L12.8 10.4 Z "
                "M5.1 12 L11.2 12 L11.2 17.8 L5.1 17.8 Z M12.8 12 L18.9 12 L18.9 17.8 L12.8 17.8 Z "
                "M2 19.4 L22 19.4 L21.2 21.6 L2.8 21.6 Z")
WINDOW_PANES = ("M5.1 4.6 L11.2 4.6 L11.2 10.4 L5.1 10.4 Z M12.8 4.6 L18.9 4.6 L18.9 10.4 L12.8 10.4 Z "
                "M5.1 12 L11.2 12 L11.2 17.8 L5.1 17.8 Z M12.8 12 L18.9 12 L18.9 17.8 L12.8 17.8 Z")


def own_mask(d, w, h, box):
    x0, y0, size = box
    body = ('<path fill="#fff" fill-rule="evenodd" transform="translate(%f %f) scale(%f)" d="%s"/>'
            % (x0, y0, size / 24.0, d))
    return svg_mask(body, w, h, "0 0 %d %d" % (w, h))


def seal_base(size, disc="red", ring=None):
    """A round gilt seal: bevelled gold ring around a lacquered disc.  Returns (array, disc mask)."""
    w = h = size * K
    ring = ring if ring is not None else max(2.0, size / 14.0)
    r_out = size / 2.0 - max(0.8, size / 40.0)
    c = w / 2.0
    out = blank(w, h)
    outer = ellipse_mask(w, h, (c - r_out * K, c - r_out * K, c + r_out * K, c + r_out * K))
    out = over(out, shadow(outer, 0.5 * K, 0.9 * K, 0.8 * K, 0.45))
    r_in = r_out - ring
    inner = ellipse_mask(w, h, (c - r_in * K, c - r_in * K, c + r_in * K, c + r_in * K))
    rim = np.clip(outer - inner, 0, 1)
    sh = np.clip(bevel(outer, 1.2 * K) - 0.9 * bevel(inner, 0.9 * K), -1, 1)
    out = over(out, gold_fill(rim, sh, 0.58 + 0.1 * (1 - vgrad(w, h))))
    rr = radial(w, h, c - 0.3 * r_in * K, c - 0.35 * r_in * K, 1.5 * r_in * K)
    out = over(out, layer(inner, ramp(0.92 - 0.75 * rr, DISCS[disc])))
    out = over(out, layer(blur(1 - inner, 1.0 * K) * inner * 0.6, (0.05, 0, 0)))
    # soft gloss on the upper half of the disc
    yy = np.mgrid[0:h, 0:w][0]
    gl = inner * np.clip(1 - (yy - (c - r_in * K)) / (r_in * K), 0, 1) ** 2.2 * 0.16
    out = over(out, layer(gl, (1, 1, 1)))
    return out, inner


def gild(out, m, outline=0.9, shade_r=0.7, drop=0.7, tone=None, ink="2b0503"):
    """Lays a gold pictogram with a dark outline and a drop shadow over `out`."""
    h, w = m.shape
    ol = dilate(m, outline * K) if outline > 0 else m
    if drop > 0:
        out = over(out, shadow(ol, 0.6 * K, 0.9 * K, 0.7 * K, drop))
    if outline > 0:
        out = over(out, layer(ol, rgb(ink)))
    t = tone if tone is not None else 0.80 - 0.30 * vgrad(w, h, h * 0.2, h * 0.85)
    return over(out, gold_fill(m, bevel(m, shade_r * K), t))


def seal_icon(size, glyph, disc="red", glyph_size=None, offset=(0, 0), own=None):
    out, inner = seal_base(size, disc)
    w = size * K
    gs = (glyph_size or size * 0.56) * K
    box = ((w - gs) / 2 + offset[0] * K, (w - gs) / 2 + offset[1] * K, gs)
    m = own_mask(own, w, w, box) if own else mdi_mask(glyph, w, w, box)
    out = gild(out, m, outline=max(0.6, size / 60.0), shade_r=max(0.5, size / 70.0))
    return down(out, K)


def letters_seal(size, text, disc="red", font_px=None):
    out, inner = seal_base(size, disc)
    w = size * K
    m = text_mask(w, w, text, int((font_px or size * 0.5) * K), centre=(w / 2, w / 2 + 0.3 * K))
    out = gild(out, m, outline=max(0.6, size / 60.0), shade_r=0.5)
    return down(out, K)


def windows_icon(size=48):
    out, inner = seal_base(size, "blue")
    w = size * K
    gs = size * 0.58 * K
    box = ((w - gs) / 2, (w - gs) / 2 - 0.3 * K, gs)
    panes = own_mask(WINDOW_PANES, w, w, box)
    yy, xx = np.mgrid[0:w, 0:w]
    glint = ((xx + yy) % (w * 0.34) < w * 0.06).astype(float) * 0.35
    glass = ramp(0.55 + 0.45 * (1 - vgrad(w, w, box[1], box[1] + gs)) + glint, [
        (0.0, "123a6e"), (0.5, "3e7cc0"), (0.8, "9fcdf0"), (1.0, "e8f6ff")])
    out = over(out, layer(panes, glass))
    frame = own_mask(WINDOW_FRAME, w, w, box)
    out = gild(out, frame, outline=0.8, shade_r=0.5)
    return down(out, K)


def lamp(colour):
    size = 24
    w = size * K
    c = w / 2
    glass = {"R": [(0, "3a0000"), (0.45, "a00000"), (0.75, "ff2a1a"), (1, "ffd0c0")],
             "Y": [(0, "4a3000"), (0.45, "c08000"), (0.75, "ffd21a"), (1, "fff6c8")],
             "G": [(0, "002a06"), (0.45, "007a1a"), (0.75, "2ee05a"), (1, "d8ffd8")]}[colour]
    out = blank(w, w)
    r1 = 10.6 * K
    outer = ellipse_mask(w, w, (c - r1, c - r1, c + r1, c + r1))
    out = over(out, shadow(outer, 0.4 * K, 0.7 * K, 0.6 * K, 0.5))
    r2 = 8.4 * K
    inner = ellipse_mask(w, w, (c - r2, c - r2, c + r2, c + r2))
    rim = np.clip(outer - inner, 0, 1)
    out = over(out, gold_fill(rim, np.clip(bevel(outer, 0.8 * K) - bevel(inner, 0.6 * K), -1, 1), 0.6))
    rr = radial(w, w, c + 1.5 * K, c + 2.2 * K, r2 * 1.15)
    out = over(out, layer(inner, ramp(1.0 - 0.8 * rr, glass)))
    # dark ring inside the bezel and the specular highlight of the glass
    out = over(out, layer(blur(1 - inner, 0.8 * K) * inner * 0.5, (0, 0, 0)))
    hl = ellipse_mask(w, w, (c - 5.2 * K, c - 6.6 * K, c + 1.6 * K, c - 1.8 * K))
    out = over(out, layer(blur(hl, 0.7 * K) * 0.75, (1, 1, 1)))
    out = over(out, layer(ellipse_mask(w, w, (c + 3 * K, c + 3.2 * K, c + 5 * K, c + 5.2 * K)) * 0.5,
                          (1, 1, 1)))
    return down(out, K)


def indicator(yes):
    size = 50
    out, inner = seal_base(size, "green" if yes else "red", ring=3.2)
    w = size * K
    gs = 32 * K
    m = mdi_mask("check-bold" if yes else "close-thick", w, w, ((w - gs) / 2, (w - gs) / 2 + 0.5 * K, gs))
    out = gild(out, m, outline=1.0, shade_r=0.8)
    return down(out, K)


def face(woman):
    size = 16
    k = 8
    w = size * k
    out = blank(w, w)
    c = w / 2
    r = 7.6 * k
    disc = ellipse_mask(w, w, (c - r, c - r, c + r, c + r))
    ring = disc - ellipse_mask(w, w, (c - r + 1.1 * k, c - r + 1.1 * k, c + r - 1.1 * k, c + r - 1.1 * k))
    base = [(0, "3b0013"), (0.5, "a3164d"), (1, "f07aa6")] if woman else \
        [(0, "04123a"), (0.5, "1d4ea6"), (1, "74a8f0")]
    rr = radial(w, w, c - 2 * k, c - 3 * k, 1.6 * r)
    out = over(out, layer(disc, ramp(1 - 0.9 * rr, base)))
    gs = 14.4 * k
    m = mdi_mask("human-female" if woman else "human-male", w, w, ((w - gs) / 2, (w - gs) / 2, gs))
    out = over(out, layer(m * disc, rgb("fff4dc")))
    out = over(out, layer(np.clip(ring, 0, 1), rgb("d7a744")))
    return down(out, k)


def refresh32():
    size = 32
    w = size * K
    out = blank(w, w)
    gs = 30 * K
    m = mdi_mask("refresh", w, w, ((w - gs) / 2, (w - gs) / 2, gs))
    out = gild(out, m, outline=1.2, shade_r=0.8, drop=0.8)
    return down(out, K)


def send24():
    """The chat's send button: a gilt paper plane."""
    size = 24
    w = size * K
    out = blank(w, w)
    gs = 22 * K
    m = mdi_mask("send", w, w, ((w - gs) / 2, (w - gs) / 2, gs))
    out = gild(out, m, outline=1.2, shade_r=0.8, drop=0.8)
    return down(out, K)


def bg_adv():
    """Blank 48×48 plaque behind the pictures of the other games."""
    size = 48
    w = size * K
    out = blank(w, w)
    outer = rrect_mask(w, w, (1 * K, 1 * K, w - 1 * K - 1, w - 1 * K - 1), 7 * K)
    inner = rrect_mask(w, w, (4 * K, 4 * K, w - 4 * K - 1, w - 4 * K - 1), 5 * K)
    rim = np.clip(outer - inner, 0, 1)
    out = over(out, gold_fill(rim, np.clip(bevel(outer, K) - bevel(inner, 0.8 * K), -1, 1), 0.6))
    n = noise(w, w, 16, 11)
    rr = radial(w, w, w / 2, w / 2, w * 0.75)
    out = over(out, layer(inner, ramp(0.95 - 0.45 * rr + 0.08 * (n - 0.5), PARCH_RAMP)))
    # faint compass star as a watermark
    pts = []
    for i in range(16):
        ang = np.pi * i / 8 - np.pi / 2
        rad = (17 if i % 4 == 0 else 8 if i % 2 == 0 else 4.5) * K
        pts.append((w / 2 + rad * np.cos(ang), w / 2 + rad * np.sin(ang)))
    star = poly_mask(w, w, pts)
    out = over(out, layer(star * 0.22, rgb("7a2a10")))
    out = over(out, layer(blur(1 - inner, 1.2 * K) * inner * 0.35, (0.3, 0.15, 0)))
    return down(out, K)


SEALS = [
    # name, mdi glyph, disc, glyph size (px at 48), offset
    ("AdvR", "dice-multiple", "red", 27, (0, 0)),
    ("AdvEr", "shopping", "red", 26, (0, -0.5)),
    ("Account48", "account", "red", 30, (0, 0.5)),
    ("Earth48", "earth", "blue", 30, (0, 0)),
    ("GChat048", "forum", "red", 27, (0, 0.5)),
    ("Help48", "help", "red", 28, (0, 0)),
    ("Stat48", "chart-bar", "red", 26, (0, 0)),
    ("Attention48", "exclamation-thick", "amber", 28, (0, 0)),
]

PROFILE = [
    ("GAcName1", "account"), ("GAcName2", "account-multiple"), ("GAcAbout", "information-variant"),
    ("GAcTelephone", "phone"), ("GAcEMail", "email"), ("GAcWebSite", "web"), ("GAcSkype", "video"),
    ("GAcOK", "ОК"), ("GAcVK", "ВК"), ("GAcTelegram", "send"), ("GAcFaceBook", "card-account-details"),
    ("GAcTwitter", "pound"), ("GAcInstagramm", "camera"), ("GAcYouTube", "television-play"),
]

NAMES = ([s[0] for s in SEALS] + ["Android", "Windows", "LampR24", "LampY24", "LampG24", "GNo", "GYes",
                                  "FaceMan16", "FaceWoman16", "Refresh32", "Send24", "BGAdv"]
         + [p[0] for p in PROFILE])


def items():
    for name, glyph, disc, gsz, off in SEALS:
        yield name, seal_icon(48, glyph, disc, gsz, off)
    yield "Android", seal_icon(48, None, "green", 31, (0, 0), own=ROBOT)
    yield "Windows", windows_icon()
    for c in "RYG":
        yield "Lamp%s24" % c, lamp(c)
    yield "GNo", indicator(False)
    yield "GYes", indicator(True)
    yield "FaceMan16", face(False)
    yield "FaceWoman16", face(True)
    yield "Refresh32", refresh32()
    yield "Send24", send24()
    yield "BGAdv", bg_adv()
    for name, glyph in PROFILE:
        if glyph in ("ОК", "ВК"):
            yield name, letters_seal(32, glyph, font_px=13)
        else:
            yield name, seal_icon(32, glyph, "red", 19)
