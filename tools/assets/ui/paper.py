# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""Old-paper textures.

All noise here is filtered white noise in the frequency domain, so a texture made on a W x H grid
is periodic with period W and H and tiles without seams.
"""
import numpy as np
from PIL import Image


def periodic_noise(h, w, sigma, rng, aniso=1.0, angle=0.0):
    """Gaussian-filtered white noise on an h x w torus, normalised to mean 0 and deviation 1.

    sigma is the blur radius in pixels; aniso > 1 stretches the grain along `angle` (radians).
    """
    white = rng.standard_normal((h, w))
    ky = np.fft.fftfreq(h)[:, None]
    kx = np.fft.fftfreq(w)[None, :]
    c, s = np.cos(angle), np.sin(angle)
    ku = kx * c + ky * s          # along the grain
    kv = -kx * s + ky * c         # across the grain
    g = np.exp(-2 * (np.pi * sigma) ** 2 * ((ku * aniso) ** 2 + kv ** 2))
    out = np.real(np.fft.ifft2(np.fft.fft2(white) * g))
    out -= out.mean()
    sd = out.std()
    return out / sd if sd > 0 else out


def paper_field(h, w, rng, scale=1.0):
    """A brightness field for paper: blotches, mottling, fibres and grain (about -1 .. 1)."""
    f = 0.30 * periodic_noise(h, w, 14 * scale, rng)
    f += 0.30 * periodic_noise(h, w, 4.5 * scale, rng)
    fib = np.zeros((h, w))
    for ang in (0.15, 1.2, 2.3, 2.9):
        n = periodic_noise(h, w, 0.9 * scale, rng, aniso=9.0, angle=ang)
        fib += np.maximum(n - 1.2, 0) * 0.9 - np.maximum(-n - 1.6, 0) * 0.6
    f += 0.45 * fib
    f += 0.26 * periodic_noise(h, w, 0.6 * scale, rng)
    return f


PAPER_LIGHT = np.array([245, 235, 211], float)
PAPER_MID = np.array([235, 220, 186], float)
PAPER_DARK = np.array([212, 188, 146], float)


def colourise(field, amount=0.55):
    """Maps a paper field to warm parchment colours."""
    t = np.clip(field * amount, -1.0, 1.0)[..., None]
    up = PAPER_MID + (PAPER_LIGHT - PAPER_MID) * np.clip(t, 0, 1)
    down = PAPER_MID + (PAPER_DARK - PAPER_MID) * np.clip(-t, 0, 1)
    return np.where(t >= 0, up, down)


def make_tile(w, h, seed=5):
    rng = np.random.default_rng(seed)
    field = paper_field(h, w, rng)
    rgb = colourise(field, amount=0.30)
    return Image.fromarray(np.clip(np.rint(rgb), 0, 255).astype(np.uint8), "RGB")
