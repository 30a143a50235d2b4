# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""Copies the game's own display font, Old Standard TT Bold from Debian's
fonts-oldstandard, checks that it is a TrueType-outline font that covers the
Russian alphabet, and writes its licence beside it.

Usage: font.py FONTS_DIR
"""
import os
import shutil
import struct
import sys

SOURCE = "/usr/share/fonts/truetype/fonts-oldstandard/OldStandard-Bold.ttf"
DEBIAN_COPYRIGHT = "/usr/share/doc/fonts-oldstandard/copyright"
NEEDED = [chr(c) for c in range(ord("А"), ord("я") + 1)] + ["Ё", "ё"]


def tables(data):
    count = struct.unpack(">H", data[4:6])[0]
    out = {}
    for i in range(count):
        rec = data[12 + 16 * i: 28 + 16 * i]
        tag = rec[:4].decode("latin-1")
        _, offset, length = struct.unpack(">III", rec[4:])
        out[tag] = data[offset: offset + length]
    return out


def covered(cmap):
    """Code points mapped by the Unicode subtables (formats 4 and 12)."""
    cps = set()
    n = struct.unpack(">H", cmap[2:4])[0]
    for i in range(n):
        pid, eid, off = struct.unpack(">HHI", cmap[4 + 8 * i: 12 + 8 * i])
        if (pid, eid) not in ((3, 1), (3, 10), (0, 3), (0, 4)):
            continue
        fmt = struct.unpack(">H", cmap[off: off + 2])[0]
        if fmt == 4:
            segs = struct.unpack(">H", cmap[off + 6: off + 8])[0] // 2
            ends = struct.unpack(">%dH" % segs, cmap[off + 14: off + 14 + 2 * segs])
            base = off + 16 + 2 * segs
            starts = struct.unpack(">%dH" % segs, cmap[base: base + 2 * segs])
            deltas = struct.unpack(">%dh" % segs, cmap[base + 2 * segs: base + 4 * segs])
            ro_at = base + 4 * segs
            ranges = struct.unpack(">%dH" % segs, cmap[ro_at: ro_at + 2 * segs])
            for s, (a, b, d, ro) in enumerate(zip(starts, ends, deltas, ranges)):
                for c in range(a, b + 1):
                    if ro == 0:
                        g = (c + d) & 0xFFFF
                    else:
                        p = ro_at + 2 * s + ro + 2 * (c - a)
                        g = struct.unpack(">H", cmap[p: p + 2])[0]
                        g = (g + d) & 0xFFFF if g else 0
                    if g:
                        cps.add(c)
        elif fmt == 12:
            groups = struct.unpack(">I", cmap[off + 12: off + 16])[0]
            for g in range(groups):
                a, b, _ = struct.unpack(">III", cmap[off + 16 + 12 * g: off + 28 + 12 * g])
                cps.update(range(a, b + 1))
    return cps


def name_record(name_table, name_id):
    _, count, strings = struct.unpack(">HHH", name_table[:6])
    for i in range(count):
        pid, eid, lid, nid, ln, off = struct.unpack(">6H", name_table[6 + 12 * i: 18 + 12 * i])
        if nid == name_id and pid == 3 and lid == 0x409:
            return name_table[strings + off: strings + off + ln].decode("utf-16-be")
    return None


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    data = open(SOURCE, "rb").read()
    t = tables(data)
    truetype = data[:4] == b"\x00\x01\x00\x00" and "glyf" in t and "CFF " not in t
    name = "OLDCYRBOLD.ttf" if truetype else "OLDCYRBOLD.otf"
    missing = [c for c in NEEDED if ord(c) not in covered(t["cmap"])]
    if missing:
        raise SystemExit("the font lacks: " + "".join(missing))
    shutil.copyfile(SOURCE, os.path.join(out, name))
    licence = name_record(t["name"], 13)
    with open(os.path.join(out, "LICENSE-OldStandard.txt"), "w", encoding="utf-8") as f:
        f.write("Old Standard TT Bold (OLDCYRBOLD.ttf), unmodified copy of\n")
        f.write(SOURCE + " from Debian's fonts-oldstandard package.\n\n")
        f.write(name_record(t["name"], 0).strip() + "\n\n")
        f.write("The licence text embedded in the font file follows.\n\n")
        f.write(licence.replace("\r\n", "\n").strip() + "\n")
    print(f"{name}: family '{name_record(t['name'], 1)}', {'TrueType' if truetype else 'CFF'} outlines, "
          f"covers А-я, Ё, ё")


if __name__ == "__main__":
    main()
