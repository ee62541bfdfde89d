#!/usr/bin/env python3
"""The level gallery's contact sheet: one PNG with a cell per level, each holding the level's two pictures (after
the introduction, and mid-route from its replay) side by side as thumbnails, with the level's name under them.
Levels are laid out story levels first (by episode), then the bosses, the races and the walking challenges. A
picture that is missing or can't be read leaves a grey box marked "missing" in its place, and the script exits 1
naming it after writing the sheet.

Usage: contact_sheet.py GALLERY_DIR OUT.png SCENE...
Needs Debian's python3-pil and fonts-dejavu-core.
"""
import os
import re
import sys

from PIL import Image, ImageDraw, ImageFont

THUMB = (120, 213)          # a 9:16 screen at a ninth of 1080 wide
GAP = 6                     # between the two thumbnails of a level and around each cell
LABEL = 22                  # the height of the name line
COLUMNS = 8
BACKGROUND = (32, 34, 40)
CELL = (48, 51, 60)
TEXT = (236, 236, 236)
MISSING = (90, 90, 96)
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
KINDS = ("intro", "play")


def order(scene):
    """Story levels by episode and number, then bosses, races, challenges, anything else by name."""
    for rank, prefix in enumerate(("Ep", "Boss", "Racing", "Challenge")):
        if scene.startswith(prefix):
            return (rank, scene)
    return (4, scene)


def thumbnail(path):
    with Image.open(path) as picture:
        picture = picture.convert("RGB")
        # Cover the thumbnail's box, cropping what overhangs in the middle, so other screen shapes still fit.
        scale = max(THUMB[0] / picture.width, THUMB[1] / picture.height)
        size = (max(1, round(picture.width * scale)), max(1, round(picture.height * scale)))
        picture = picture.resize(size, Image.LANCZOS)
        left, top = (size[0] - THUMB[0]) // 2, (size[1] - THUMB[1]) // 2
        return picture.crop((left, top, left + THUMB[0], top + THUMB[1]))


def fit(draw, text, font, width):
    """The text, cut with an ellipsis when it is wider than the cell."""
    if draw.textlength(text, font=font) <= width:
        return text
    while text and draw.textlength(text + "…", font=font) > width:
        text = text[:-1]
    return text + "…"


def sheet(gallery, scenes):
    """-> (image, [missing picture paths])"""
    scenes = sorted(set(scenes), key=order)
    cell_w = 2 * THUMB[0] + 3 * GAP
    cell_h = THUMB[1] + 2 * GAP + LABEL
    columns = max(1, min(COLUMNS, len(scenes)))
    rows = max(1, (len(scenes) + columns - 1) // columns)
    image = Image.new("RGB", (GAP + columns * (cell_w + GAP), GAP + rows * (cell_h + GAP)), BACKGROUND)
    draw = ImageDraw.Draw(image)
    font = ImageFont.truetype(FONT, 14)
    small = ImageFont.truetype(FONT, 11)
    missing = []
    for i, scene in enumerate(scenes):
        x = GAP + (i % columns) * (cell_w + GAP)
        y = GAP + (i // columns) * (cell_h + GAP)
        draw.rectangle((x, y, x + cell_w - 1, y + cell_h - 1), fill=CELL)
        for k, kind in enumerate(KINDS):
            tx, ty = x + GAP + k * (THUMB[0] + GAP), y + GAP
            path = os.path.join(gallery, f"{scene}_{kind}.png")
            try:
                image.paste(thumbnail(path), (tx, ty))
            except (OSError, ValueError):
                missing.append(path)
                draw.rectangle((tx, ty, tx + THUMB[0] - 1, ty + THUMB[1] - 1), fill=MISSING)
                draw.text((tx + THUMB[0] // 2, ty + THUMB[1] // 2), "missing", font=small, fill=TEXT, anchor="mm")
        name = fit(draw, scene, font, cell_w - 2 * GAP)
        draw.text((x + cell_w // 2, y + GAP + THUMB[1] + LABEL // 2 + 2), name, font=font, fill=TEXT, anchor="mm")
    return image, missing


def main(argv):
    if len(argv) < 4:
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 2
    gallery, out, scenes = argv[1], argv[2], argv[3:]
    bad = [s for s in scenes if not re.fullmatch(r"[A-Za-z0-9_]+", s)]
    if bad:
        print(f"contact_sheet: not a scene name: {bad[0]!r}", file=sys.stderr)
        return 2
    if not os.path.isfile(FONT):
        print(f"contact_sheet: the font {FONT} is missing (Debian package fonts-dejavu-core)", file=sys.stderr)
        return 2
    image, missing = sheet(gallery, scenes)
    image.save(out, optimize=True)
    for path in missing:
        print(f"contact_sheet: {path} is missing or not a picture", file=sys.stderr)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
