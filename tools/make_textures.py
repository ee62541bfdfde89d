#!/usr/bin/env python3
"""Draws the pictures the models wear and writes content/textures/<name>.png: the labels round cans, bottles, the
milk carton and the jam jar, the wood grain of planks, the tiles of the counters, the paper roll's quilting and the
friends' faces (white where the material's own colour should show: textures are multiplied by it).

Usage: make_textures.py [OUT_DIR]   (default: content/textures next to this tool). Deterministic: fixed seeds, no
fonts, PNGs written without time stamps, so running it again writes the same bytes.
"""
import math
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from meshkit import write_all  # noqa: E402


def star(d, cx, cy, r_out, r_in, fill, points=5):
    pts = []
    for k in range(points * 2):
        a = -math.pi / 2 + math.pi * k / points
        r = r_out if k % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    d.polygon(pts, fill=fill)


def soda_label():
    # Wraps once round the can: u around, v from the can's top (0) to its bottom (1).
    w, h = 256, 128
    img = Image.new("RGB", (w, h), (215, 38, 61))
    d = ImageDraw.Draw(img)
    pts = [(x, 64 + 22 * math.sin(x / w * 4 * math.pi)) for x in range(0, w + 1, 4)]
    d.line(pts, fill=(255, 255, 255), width=14)
    d.line([(x, y + 14) for x, y in pts], fill=(255, 210, 63), width=5)
    for cx in (40, 168):
        d.ellipse((cx - 18, 18, cx + 18, 54), fill=(255, 255, 255))
        d.ellipse((cx - 11, 25, cx + 11, 47), fill=(215, 38, 61))
    d.rectangle((0, 0, w, 6), fill=(180, 20, 45))
    d.rectangle((0, h - 7, w, h), fill=(180, 20, 45))
    return img


def bottle_label(bg, band, emblem, ribbon):
    w, h = 256, 96
    img = Image.new("RGB", (w, h), bg)
    d = ImageDraw.Draw(img)
    d.rectangle((0, 6, w, 12), fill=band)
    d.rectangle((0, h - 13, w, h - 7), fill=band)
    # One emblem on the front (u = 0 is the bottle's front, the label wraps once).
    for cx in (0, w):
        d.ellipse((cx - 30, 18, cx + 30, 78), fill=band)
        d.ellipse((cx - 24, 24, cx + 24, 72), fill=bg)
        star(d, cx, 48, 18, 8, emblem)
    d.rectangle((96, 40, 160, 56), fill=ribbon)
    d.polygon([(96, 40), (86, 48), (96, 56)], fill=ribbon)
    d.polygon([(160, 40), (170, 48), (160, 56)], fill=ribbon)
    return img


def gym_label():
    # The sports bottle is printed from its base (v = 1) to its shoulder: blue with a white wave and grip rings.
    w, h = 128, 256
    img = Image.new("RGB", (w, h), (47, 155, 214))
    d = ImageDraw.Draw(img)
    for y in range(118, 146, 7):
        d.rectangle((0, y, w, y + 3), fill=(30, 110, 170))
    pts = [(x, 190 + 10 * math.sin(x / w * 2 * math.pi)) for x in range(0, w + 1, 4)]
    d.line(pts, fill=(255, 255, 255), width=10)
    d.ellipse((0 - 16, 40, 0 + 16, 72), fill=(255, 255, 255))
    d.ellipse((w - 16, 40, w + 16, 72), fill=(255, 255, 255))
    d.polygon([(w - 6, 48), (w + 6, 56), (w - 6, 64)], fill=(47, 155, 214))
    d.polygon([(-6, 48), (6, 56), (-6, 64)], fill=(47, 155, 214))
    return img


def milk_label():
    w, h = 128, 128
    img = Image.new("RGB", (w, h), (60, 125, 217))
    d = ImageDraw.Draw(img)
    d.ellipse((28, 18, 100, 110), fill=(255, 255, 255))
    d.polygon([(64, 14), (44, 60), (84, 60)], fill=(255, 255, 255))
    d.ellipse((44, 40, 84, 96), fill=(60, 125, 217))
    d.polygon([(64, 30), (50, 62), (78, 62)], fill=(60, 125, 217))
    d.rectangle((0, 0, w, 8), fill=(255, 255, 255))
    d.rectangle((0, h - 9, w, h), fill=(255, 255, 255))
    return img


def jar_label():
    w, h = 128, 96
    img = Image.new("RGB", (w, h), (245, 236, 214))
    d = ImageDraw.Draw(img)
    for x in range(0, w, 16):  # gingham top band
        for y in range(0, 16, 8):
            if (x // 16 + y // 8) % 2 == 0:
                d.rectangle((x, y, x + 15, y + 7), fill=(200, 85, 61))
    d.ellipse((44, 30, 84, 70), fill=(184, 50, 58))
    d.ellipse((52, 36, 60, 44), fill=(240, 140, 140))
    d.line([(64, 30), (70, 20)], fill=(62, 142, 65), width=4)
    d.rectangle((0, h - 8, w, h), fill=(200, 85, 61))
    return img


def wood_plank():
    # Light grain in greys: the plank's renderer colour gives the wood its tone.
    w, h = 256, 64
    rnd = random.Random(28)
    img = Image.new("RGB", (w, h), (255, 255, 255))
    px = img.load()
    phase = [rnd.uniform(0, 6.28) for _ in range(4)]
    for y in range(h):
        for x in range(w):
            g = math.sin(y * 0.55 + 2.0 * math.sin(x * 0.021 + phase[0]) + 0.8 * math.sin(x * 0.07 + phase[1]))
            k = 0.86 + 0.14 * g
            px[x, y] = (int(255 * k), int(250 * k), int(242 * k))
    d = ImageDraw.Draw(img)
    for _ in range(3):  # knots
        cx, cy = rnd.randrange(20, w - 20), rnd.randrange(12, h - 12)
        for r, c in ((9, (190, 182, 172)), (6, (165, 158, 148)), (3, (140, 134, 126))):
            d.ellipse((cx - r * 1.6, cy - r, cx + r * 1.6, cy + r), outline=c, width=2)
    return img.filter(ImageFilter.SMOOTH)


def counter_tiles():
    # One metre of counter: four tiles with grout lines (repeats; counters use metre texture coordinates). Near
    # white: the counter's renderer colour tints it, so the same tiles serve every kitchen, lawn and street.
    w = h = 128
    img = Image.new("RGB", (w, h), (196, 196, 196))
    d = ImageDraw.Draw(img)
    rnd = random.Random(11)
    for ty in range(2):
        for tx in range(2):
            shade = rnd.randint(-6, 6)
            base = (249 + shade, 249 + shade, 249 + shade)
            x0, y0 = tx * 64 + 2, ty * 64 + 2
            d.rectangle((x0, y0, x0 + 59, y0 + 59), fill=base)
            d.rectangle((x0 + 4, y0 + 4, x0 + 20, y0 + 8), fill=(255, 255, 255))
    return img


def paper_roll():
    w, h = 64, 64
    img = Image.new("RGB", (w, h), (252, 252, 252))
    d = ImageDraw.Draw(img)
    for y in range(0, h, 16):
        for x in range(0, w, 16):
            d.ellipse((x + 5, y + 5, x + 11, y + 11), fill=(232, 232, 240))
    d.line([(0, 31), (w, 31)], fill=(225, 225, 232), width=1)
    return img


def friend_face():
    # White, so the friend's body colour shows through; cheeks and a smile under the (modelled) eyes.
    w, h = 128, 64
    img = Image.new("RGB", (w, h), (255, 255, 255))
    d = ImageDraw.Draw(img)
    d.ellipse((8, 10, 34, 30), fill=(255, 170, 170))
    d.ellipse((94, 10, 120, 30), fill=(255, 170, 170))
    d.chord((40, -6, 88, 42), 20, 160, fill=(122, 46, 46))
    d.chord((52, 18, 76, 40), 20, 160, fill=(230, 90, 100))
    return img


TEXTURES = {
    "soda_label": soda_label,
    "beer_label": lambda: bottle_label((226, 192, 68), (122, 74, 28), (200, 60, 40), (122, 74, 28)),
    "wine_label": lambda: bottle_label((237, 227, 200), (142, 27, 44), (142, 27, 44), (46, 90, 58)),
    "gym_label": gym_label,
    "milk_label": milk_label,
    "jar_label": jar_label,
    "wood_plank": wood_plank,
    "counter_tiles": counter_tiles,
    "paper_roll": paper_roll,
    "friend_face": friend_face,
}


def main(argv):
    return write_all(argv, "textures", TEXTURES, lambda path, img: img.save(path + ".png", optimize=True))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
