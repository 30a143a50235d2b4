# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""The game's icon for the desktop's menu: the shield of GIcon048, drawn again at every size of
the hicolor theme from the same design, so that the small sizes are not a blurred 48 px picture.

Usage: icons.py OUT_DIR  (writes OUT_DIR/<n>x<n>/apps/vexil.png)
"""
import os
import sys

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "pictures"))
os.chdir(os.path.join(HERE, "..", "pictures"))  # the icon outlines are looked up from there

import art  # noqa: E402
import icons  # noqa: E402
from common import to_image  # noqa: E402

SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
FINE = 16  # design units of 1/16 px at 48 px: a 768 px master


def master():
    """The shield at 768 px, premultiplied, straight from the design."""
    art.K = icons.K = FINE
    keep = art.down
    art.down = lambda arr, f: arr
    try:
        return art.gicon()
    finally:
        art.down = keep
        art.K = icons.K = 4


def shrink(arr, size):
    """Area average of the premultiplied master, per channel, to size × size."""
    h = arr.shape[0]
    if h % size == 0:
        f = h // size
        return arr.reshape(size, f, size, f, arr.shape[2]).mean(axis=(1, 3))
    chans = [np.asarray(Image.fromarray(arr[..., c].astype(np.float32), "F").resize((size, size), Image.BOX))
             for c in range(arr.shape[2])]
    return np.stack(chans, axis=-1)


def main():
    out_dir = sys.argv[1]
    big = master()
    for size in SIZES:
        path = os.path.join(out_dir, "%dx%d" % (size, size), "apps")
        os.makedirs(path, exist_ok=True)
        to_image(shrink(big, size)).save(os.path.join(path, "vexil.png"), optimize=True)
        print("%dx%d" % (size, size))


if __name__ == "__main__":
    main()
