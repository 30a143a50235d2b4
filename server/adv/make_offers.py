#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the four pictures of a fresh club's offers (48x48 PNG), entirely procedurally: no
third-party material. Run from anywhere: writes 1.png ... 4.png beside this script."""

import math
import os

from PIL import Image, ImageDraw

SIZE = 48
SCALE = 8  # drawn large, then reduced, for smooth edges
HERE = os.path.dirname(os.path.abspath(__file__))


def canvas():
    image = Image.new("RGBA", (SIZE * SCALE, SIZE * SCALE), (0, 0, 0, 0))
    return image, ImageDraw.Draw(image)


def s(*values):
    return [v * SCALE for v in values]


def star(draw, cx, cy, r, fill):
    points = []
    for i in range(10):
        radius = r if i % 2 == 0 else r * 0.42
        angle = -math.pi / 2 + i * math.pi / 5
        points.append(((cx + radius * math.cos(angle)) * SCALE, (cy + radius * math.sin(angle)) * SCALE))
    draw.polygon(points, fill=fill)


def flag_pole(draw):
    draw.rounded_rectangle(s(6, 4, 9, 45), radius=SCALE, fill=(110, 80, 50, 255))
    draw.ellipse(s(5, 2, 10, 7), fill=(220, 180, 60, 255))


def europe():
    image, draw = canvas()
    flag_pole(draw)
    draw.rectangle(s(9, 7, 44, 31), fill=(30, 60, 160, 255))
    for i in range(12):
        angle = i * math.pi / 6
        star(draw, 26.5 + 8 * math.cos(angle), 19 + 8 * math.sin(angle), 1.8, (255, 210, 40, 255))
    return image


def asia():
    image, draw = canvas()
    flag_pole(draw)
    draw.rectangle(s(9, 7, 44, 31), fill=(250, 250, 245, 255))
    draw.rectangle(s(9, 7, 44, 31), outline=(150, 150, 150, 255), width=SCALE // 2)
    draw.ellipse(s(20, 12, 34, 26), fill=(200, 20, 40, 255))
    return image


def chat():
    image, draw = canvas()
    draw.rounded_rectangle(s(3, 6, 35, 28), radius=6 * SCALE, fill=(60, 150, 80, 255))
    draw.polygon(s(10, 26, 8, 35, 18, 27), fill=(60, 150, 80, 255))
    draw.rounded_rectangle(s(15, 19, 45, 39), radius=6 * SCALE, fill=(240, 190, 50, 255))
    draw.polygon(s(38, 37, 41, 45, 31, 38), fill=(240, 190, 50, 255))
    for x in (23, 30, 37):
        draw.ellipse(s(x - 2, 27, x + 2, 31), fill=(255, 255, 255, 255))
    return image


def top_ten():
    image, draw = canvas()
    gold = (235, 180, 40, 255)
    dark = (170, 120, 20, 255)
    draw.pieslice(s(10, -4, 38, 30), 0, 180, fill=gold)
    draw.arc(s(3, 6, 17, 20), 90, 270, fill=gold, width=2 * SCALE)
    draw.arc(s(31, 6, 45, 20), 270, 90, fill=gold, width=2 * SCALE)
    draw.rectangle(s(21, 29, 27, 37), fill=dark)
    draw.rounded_rectangle(s(13, 37, 35, 44), radius=SCALE, fill=(120, 70, 40, 255))
    star(draw, 24, 16, 6, (255, 245, 200, 255))
    return image


def main():
    for number, draw in enumerate((europe, asia, chat, top_ten), start=1):
        picture = draw().resize((SIZE, SIZE), Image.LANCZOS)
        picture.save(os.path.join(HERE, "%d.png" % number), optimize=True)


if __name__ == "__main__":
    main()
