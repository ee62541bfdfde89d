#!/usr/bin/python3
"""Draws the UI's sprite sheets: content/sprites/<Sheet>.png with their frame files <Sheet>.json.

Mission_Icons_01: one picture per mission subtype the catalogue names (the objects to collect, kick, dash, find
and the enemies to defeat), in full colour. UI_Icons: white pictures the pages tint with their image colour
(stars filled and empty, lock, check mark, arrows, play, pause, close, video, share, settings, sound on and off,
the sugar cube as currency, ...); most are glyphs of the Font Awesome icon font Debian ships
(fonts-font-awesome, SIL Open Font License 1.1), the rest vector shapes.

Everything is drawn four times larger and scaled down, with no randomness and no time stamp, so running it
again writes the same bytes.

Usage (needs python3-pil and fonts-font-awesome):
  /usr/bin/python3 tools/make_sprites.py            writes content/sprites/
  /usr/bin/python3 tools/make_sprites.py --out DIR  writes DIR instead
  /usr/bin/python3 tools/make_sprites.py --check    regenerates into a temporary folder and compares bytes with
                                                    content/sprites/ (exit 1 naming each file that differs)
"""
import argparse
import filecmp
import json
import math
import os
import sys
import tempfile

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FONT = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf"
CELL = 128
SS = 4  # supersampling factor
C = CELL * SS  # a cell's side while drawing
OUTLINE = (40, 34, 52, 255)
LINE = 14  # outline width while drawing


def shade(rgb, f):
    """The colour darker (f < 1) or lighter (f > 1)."""
    if f <= 1:
        return tuple(int(c * f) for c in rgb[:3]) + (255,)
    return tuple(int(c + (255 - c) * (f - 1)) for c in rgb[:3]) + (255,)


def rgb(hexcode):
    h = hexcode.lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), 255)


class Pen:
    """Drawing helpers in a cell's supersampled coordinates (0..C, origin top-left)."""

    def __init__(self, draw):
        self.d = draw

    def rect(self, x0, y0, x1, y1, fill, r=0, outline=OUTLINE, width=LINE):
        self.d.rounded_rectangle((x0, y0, x1, y1), radius=r, fill=fill, outline=outline, width=width)

    def ellipse(self, x0, y0, x1, y1, fill, outline=OUTLINE, width=LINE):
        self.d.ellipse((x0, y0, x1, y1), fill=fill, outline=outline, width=width)

    def circle(self, cx, cy, r, fill, outline=OUTLINE, width=LINE):
        self.ellipse(cx - r, cy - r, cx + r, cy + r, fill, outline, width)

    def poly(self, points, fill, outline=OUTLINE, width=LINE):
        self.d.polygon(points, fill=fill)
        if outline and width:
            self.d.line(list(points) + [points[0]], fill=outline, width=width, joint="curve")

    def line(self, points, fill=OUTLINE, width=LINE):
        self.d.line(points, fill=fill, width=width, joint="curve")

    def cylinder(self, x0, y0, x1, y1, fill, cap=None):
        """An upright cylinder seen slightly from above: body and top ellipse."""
        e = (x1 - x0) * 0.18
        self.ellipse(x0, y1 - e, x1, y1 + e, shade(fill, 0.75))
        self.d.rectangle((x0, y0, x1, y1), fill=fill)
        self.line([(x0, y0), (x0, y1)])
        self.line([(x1, y0), (x1, y1)])
        self.ellipse(x0, y0 - e, x1, y0 + e, cap or shade(fill, 1.25))

    def highlight(self, x0, y0, x1, y1):
        self.d.rounded_rectangle((x0, y0, x1, y1), radius=(x1 - x0) / 2, fill=(255, 255, 255, 110))

    def bottle(self, cx, top, bottom, body_w, neck_w, shoulder, fill, label=None, cap=None):
        """A bottle: neck, rounded shoulder, body, optional label band and cap."""
        hw, nw = body_w / 2, neck_w / 2
        sh = top + shoulder
        pts = [(cx - nw, top), (cx + nw, top), (cx + nw, sh - shoulder * 0.35), (cx + hw, sh + shoulder * 0.25),
               (cx + hw, bottom - 18), (cx + hw - 18, bottom), (cx - hw + 18, bottom), (cx - hw, bottom - 18),
               (cx - hw, sh + shoulder * 0.25), (cx - nw, sh - shoulder * 0.35)]
        self.poly(pts, fill)
        if label:
            ly0, ly1 = sh + shoulder * 0.6, bottom - (bottom - sh) * 0.3
            self.rect(cx - hw, ly0, cx + hw, ly1, label, width=LINE)
        if cap:
            self.rect(cx - nw - 6, top - 34, cx + nw + 6, top + 6, cap, r=8)
        self.highlight(cx - hw + 22, sh + shoulder * 0.4, cx - hw + 44, bottom - 60)


def glyph(draw, code, size, fill, centre=(C / 2, C / 2), font_cache={}):
    """One Font Awesome glyph centred on a point."""
    if size not in font_cache:
        font_cache[size] = ImageFont.truetype(FONT, size)
    font = font_cache[size]
    ch = chr(code)
    x0, y0, x1, y1 = draw.textbbox((0, 0), ch, font=font)
    draw.text((centre[0] - (x0 + x1) / 2, centre[1] - (y0 + y1) / 2), ch, font=font, fill=fill)


def star_points(cx, cy, outer, inner, n=5):
    pts = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# --- mission icons (full colour) -----------------------------------------------------------------------------

def cube_faces(s=150, cx=C / 2, cy=C / 2 + 20):
    """The top, left and right faces of a cube seen from above at a corner."""
    top = [(cx, cy - s), (cx + s * 1.2, cy - s * 0.45), (cx, cy + s * 0.1), (cx - s * 1.2, cy - s * 0.45)]
    left = [(cx - s * 1.2, cy - s * 0.45), (cx, cy + s * 0.1), (cx, cy + s * 1.25), (cx - s * 1.2, cy + s * 0.7)]
    right = [(cx + s * 1.2, cy - s * 0.45), (cx, cy + s * 0.1), (cx, cy + s * 1.25), (cx + s * 1.2, cy + s * 0.7)]
    return top, left, right


def sugar_cube(p):
    s, cx, cy = 150, C / 2, C / 2 + 20
    top, left, right = cube_faces(s, cx, cy)
    p.poly(left, rgb("#E4E7EE"))
    p.poly(right, rgb("#C9CEDA"))
    p.poly(top, rgb("#FFFFFF"))
    for (x, y) in [(cx - 60, cy - 70), (cx + 50, cy - 30), (cx - 120, cy + 150), (cx + 90, cy + 200)]:
        p.circle(x, y, 9, rgb("#B8BECC"), outline=None, width=0)


def soda_can(p):
    p.cylinder(150, 110, 362, 420, rgb("#E53935"), cap=rgb("#D7DBE2"))
    p.d.rectangle((157, 220, 355, 290), fill=rgb("#FFFFFF"))
    p.line([(150, 220), (150, 290)])
    p.line([(362, 220), (362, 290)])
    p.circle(256, 255, 26, rgb("#E53935"), width=8)
    p.highlight(178, 130, 200, 400)


def coffee_cup(p):
    p.ellipse(70, 380, 442, 450, rgb("#F4F1EA"))  # saucer
    p.ellipse(352, 200, 452, 320, None, outline=OUTLINE, width=44)
    p.ellipse(352, 200, 452, 320, None, outline=rgb("#FFFFFF"), width=20)
    p.poly([(120, 150), (392, 150), (362, 400), (150, 400)], rgb("#FFFFFF"))
    p.ellipse(120, 118, 392, 182, rgb("#6D4C41"))
    for x in (200, 256, 312):
        p.line([(x, 100), (x - 14, 70), (x + 6, 40)], fill=(160, 160, 170, 200), width=12)


def milk_carton(p):
    p.poly([(150, 190), (256, 110), (256, 440), (150, 420)], rgb("#FFFFFF"))
    p.poly([(256, 110), (370, 190), (370, 420), (256, 440)], rgb("#DDE6F2"))
    p.poly([(150, 190), (256, 110), (370, 190), (330, 150), (256, 96), (190, 150)], rgb("#F4F6FA"))
    p.rect(236, 56, 276, 110, rgb("#FFFFFF"), r=4)
    p.poly([(150, 280), (256, 300), (256, 400), (150, 380)], rgb("#42A5F5"), width=8)
    p.poly([(256, 300), (370, 280), (370, 380), (256, 400)], rgb("#1E88E5"), width=8)


def paper_roll(p):
    p.rect(110, 150, 400, 380, rgb("#FFFFFF"), r=20)
    p.ellipse(330, 150, 450, 380, rgb("#F1EFEA"))
    p.ellipse(366, 228, 414, 302, rgb("#A1887F"))
    for x in (170, 230, 290):
        p.line([(x, 160), (x, 370)], fill=(200, 200, 210, 255), width=6)
    p.poly([(110, 330), (200, 330), (180, 460), (90, 460)], rgb("#FFFFFF"), width=10)


def wine_bottle(p):
    p.bottle(256, 70, 460, 170, 56, 150, rgb("#2E7D32"), label=rgb("#F5E6C8"), cap=rgb("#8E2430"))


def drinking_bottle(p):
    p.rect(166, 140, 346, 460, rgb("#29B6F6"), r=50)
    p.rect(150, 250, 362, 300, rgb("#0277BD"), r=10, width=8)
    p.rect(196, 70, 316, 150, rgb("#455A64"), r=20)
    p.rect(236, 30, 276, 80, rgb("#B0BEC5"), r=10)
    p.highlight(192, 170, 214, 420)


def football(p):
    p.circle(256, 256, 200, rgb("#FFFFFF"))
    glyph(p.d, 0xF1E3, 396, OUTLINE)


def rubber_ball(p):
    p.circle(256, 256, 190, rgb("#E53935"))
    p.d.chord((66, 66, 446, 446), 200, 340, fill=rgb("#FFD54F"))
    p.d.chord((66, 66, 446, 446), 20, 160, fill=rgb("#42A5F5"))
    p.circle(256, 256, 190, None)
    p.circle(190, 180, 40, (255, 255, 255, 150), outline=None, width=0)


def beer_bottle(p):
    p.bottle(256, 70, 460, 160, 50, 170, rgb("#8D5524"), label=rgb("#FFE082"), cap=rgb("#F9A825"))


def lollipop(p):
    p.rect(244, 260, 268, 480, rgb("#FFFFFF"), r=10, width=10)
    p.circle(256, 200, 150, rgb("#FF80AB"))
    for i in range(3):
        r = 120 - i * 40
        p.d.arc((256 - r, 200 - r, 256 + r, 200 + r), 0 + i * 60, 270 + i * 60, fill=rgb("#FFFFFF"), width=22)
    p.circle(256, 200, 150, None)


def key(p):
    glyph(p.d, 0xF084, 360, OUTLINE, (262, 262))
    glyph(p.d, 0xF084, 330, rgb("#FFC83D"), (262, 262))


def boss(p):
    p.circle(256, 276, 180, rgb("#7E57C2"))
    p.poly([(130, 190), (110, 60), (210, 120)], rgb("#7E57C2"))
    p.poly([(382, 190), (402, 60), (302, 120)], rgb("#7E57C2"))
    for x, tilt in ((190, 1), (322, -1)):
        p.circle(x, 250, 40, rgb("#FFFFFF"), width=10)
        p.circle(x + 8 * tilt, 258, 16, OUTLINE, outline=None, width=0)
        p.line([(x - 50, 190 - 20 * tilt), (x + 50, 190 + 20 * tilt)], width=20)
    p.d.chord((176, 300, 336, 420), 180, 360, fill=rgb("#FFFFFF"), outline=OUTLINE, width=10)


def pot_chaser(p):
    p.rect(110, 220, 402, 430, rgb("#90A4AE"), r=40)
    p.rect(60, 250, 120, 290, rgb("#546E7A"), r=10)
    p.rect(392, 250, 452, 290, rgb("#546E7A"), r=10)
    p.ellipse(96, 170, 416, 250, rgb("#B0BEC5"))
    p.circle(256, 170, 26, rgb("#546E7A"))
    for x in (200, 312):
        p.circle(x, 320, 26, rgb("#FFFFFF"), width=8)
        p.circle(x, 326, 10, OUTLINE, outline=None, width=0)


def vacuum(p):
    p.line([(330, 260), (400, 160), (420, 60)], fill=OUTLINE, width=44)
    p.line([(330, 260), (400, 160), (420, 60)], fill=rgb("#9E9E9E"), width=24)
    p.rect(390, 40, 470, 76, rgb("#616161"), r=10)
    p.ellipse(80, 200, 360, 420, rgb("#8E24AA"))
    p.rect(120, 160, 300, 230, rgb("#BA68C8"), r=30)
    for x in (140, 300):
        p.circle(x, 420, 36, rgb("#424242"))


def toaster(p):
    p.rect(80, 190, 432, 420, rgb("#B0BEC5"), r=60)
    for x in (170, 300):
        p.rect(x - 10, 110, x + 60, 230, rgb("#D7A15A"), r=18)
        p.rect(x - 20, 196, x + 70, 216, rgb("#37474F"), r=6, width=0)
    p.rect(80, 190, 432, 420, None, r=60)
    p.rect(400, 280, 460, 310, rgb("#37474F"), r=8)
    p.rect(120, 420, 170, 450, rgb("#37474F"), r=6)
    p.rect(342, 420, 392, 450, rgb("#37474F"), r=6)


def lawn_mower(p):
    p.line([(300, 260), (430, 70)], width=36)
    p.line([(380, 60), (470, 100)], width=30)
    p.rect(70, 240, 380, 380, rgb("#43A047"), r=40)
    p.rect(120, 200, 280, 250, rgb("#E53935"), r=16)
    for x in (120, 330):
        p.circle(x, 400, 52, rgb("#424242"))
        p.circle(x, 400, 18, rgb("#BDBDBD"), width=6)


def tennis_machine(p):
    p.rect(110, 230, 402, 440, rgb("#1E88E5"), r=30)
    p.poly([(140, 230), (372, 230), (420, 110), (92, 110)], rgb("#90CAF9"))
    for x, y in ((180, 160), (256, 150), (332, 160), (216, 100), (296, 100)):
        p.circle(x, y, 40, rgb("#D4E157"), width=10)
    p.rect(200, 300, 312, 370, rgb("#0D47A1"), r=30)


def chainsaw(p):
    p.rect(230, 200, 480, 290, rgb("#B0BEC5"), r=44)
    for x in range(250, 470, 30):
        p.line([(x, 196), (x + 14, 180)], width=8)
    p.rect(50, 170, 270, 340, rgb("#FB8C00"), r=40)
    p.d.arc((60, 90, 240, 250), 180, 360, fill=OUTLINE, width=30)
    p.rect(90, 250, 200, 300, rgb("#37474F"), r=10, width=0)


def leaf_blower(p):
    p.line([(220, 290), (450, 380)], fill=OUTLINE, width=70)
    p.line([(220, 290), (450, 380)], fill=rgb("#FFB74D"), width=46)
    p.rect(60, 200, 270, 360, rgb("#F57C00"), r=50)
    p.d.arc((80, 120, 240, 260), 180, 360, fill=OUTLINE, width=28)
    glyph(p.d, 0xF06C, 120, rgb("#7CB342"), (400, 180))


def sprinkler(p):
    p.rect(196, 330, 316, 440, rgb("#43A047"), r=20)
    p.rect(236, 230, 276, 340, rgb("#9E9E9E"), r=10)
    p.rect(160, 200, 352, 240, rgb("#616161"), r=16)
    for x, y in ((120, 160), (200, 100), (312, 100), (392, 160), (80, 260), (432, 260)):
        glyph(p.d, 0xF043, 80, rgb("#29B6F6"), (x, y))


def wheel(p, tyre, rim, spokes):
    p.circle(256, 256, 200, tyre)
    p.circle(256, 256, 150 if spokes else 110, rim)
    if spokes:
        for i in range(12):
            a = i * math.pi / 6
            p.line([(256, 256), (256 + 146 * math.cos(a), 256 + 146 * math.sin(a))], fill=rgb("#9E9E9E"), width=8)
        p.circle(256, 256, 30, rgb("#616161"), width=8)
    else:
        for i in range(5):
            a = -math.pi / 2 + i * 2 * math.pi / 5
            p.circle(256 + 62 * math.cos(a), 256 + 62 * math.sin(a), 18, rgb("#616161"), width=6)
        p.circle(256, 256, 26, rgb("#9E9E9E"), width=8)


def bike_wheel(p):
    wheel(p, rgb("#37474F"), rgb("#ECEFF1"), True)


def car_wheel(p):
    wheel(p, rgb("#263238"), rgb("#CFD8DC"), False)


def jackhammer(p):
    p.rect(110, 60, 402, 120, rgb("#37474F"), r=30)
    p.rect(186, 110, 326, 330, rgb("#FBC02D"), r=30)
    p.rect(236, 320, 276, 450, rgb("#9E9E9E"), r=4)
    p.poly([(236, 450), (276, 450), (256, 490)], rgb("#9E9E9E"), width=8)
    for x, y in ((170, 470), (350, 470), (130, 440), (390, 440)):
        p.circle(x, y, 14, rgb("#A1887F"), width=6)


def concrete_mixer(p):
    p.rect(70, 330, 442, 380, rgb("#546E7A"), r=10)
    p.poly([(110, 330), (140, 150), (400, 100), (430, 320)], rgb("#FF7043"))
    for t in (0.3, 0.55, 0.8):
        p.line([(110 + 320 * t, 330 - 10 * t), (140 + 260 * t, 150 - 50 * t)], width=10)
    for x in (140, 370):
        p.circle(x, 400, 46, rgb("#424242"))
        p.circle(x, 400, 14, rgb("#BDBDBD"), width=6)


MISSION_ICONS = [  # name, drawing; in sheet order (rows top to bottom, eight to a row)
    ("Mission_Icon_SugarCube_01", sugar_cube),
    ("Mission_Icon_SodaCan_01", soda_can),
    ("Mission_Icon_CoffeeCup_01", coffee_cup),
    ("Mission_Icon_Milk_Carton_01", milk_carton),
    ("Mission_Icon_Paper_Roll_01", paper_roll),
    ("Mission_Icon_Wine_Bottle_01", wine_bottle),
    ("Mission_Icon_Drinking_Bottle_01", drinking_bottle),
    ("Mission_Icon_Football_01", football),
    ("Mission_Icon_RubberBall_01", rubber_ball),
    ("Mission_Icon_Beer_Bottle_01", beer_bottle),
    ("Mission_Icon_Lollipop_01", lollipop),
    ("Mission_Icon_Key_01", key),
    ("Mission_Icon_Boss_01", boss),
    ("Mission_Icon_PotChaser_01", pot_chaser),
    ("Mission_Icon_Vacuum_01", vacuum),
    ("Mission_Icon_Toaster_01", toaster),
    ("Mission_Icon_Lawn_Mower_01", lawn_mower),
    ("Mission_Icon_Tennis_Machine_01", tennis_machine),
    ("Mission_Icon_Chainsaw_01", chainsaw),
    ("Mission_Icon_LeafBlower_01", leaf_blower),
    ("Mission_Icon_Sprinkler_01", sprinkler),
    ("Mission_Icon_BikeWheel_01", bike_wheel),
    ("Mission_Icon_Car_Wheel_01", car_wheel),
    ("Mission_Icon_Jackhammer_01", jackhammer),
    ("Mission_Icon_Conrete_Mixer_01", concrete_mixer),
]

# --- UI icons (white, tinted by the page) ---------------------------------------------------------------------

WHITE = (255, 255, 255, 255)
SHADOW = (0, 0, 0, 90)


def fa(code, size=360):
    """A Font Awesome glyph in white over a soft shadow."""
    def draw(p):
        glyph(p.d, code, size, SHADOW, (C / 2 + 10, C / 2 + 14))
        glyph(p.d, code, size, WHITE)
    return draw


def star_filled(p):
    pts = star_points(256, 270, 230, 100)
    p.d.polygon([(x + 10, y + 14) for x, y in pts], fill=SHADOW)
    p.d.polygon(pts, fill=WHITE)


def star_empty(p):
    pts = star_points(256, 270, 230, 100)
    p.d.polygon(pts, fill=(255, 255, 255, 90))
    p.d.line(pts + [pts[0]], fill=WHITE, width=26, joint="curve")


def check(p):
    pts = [(96, 270), (210, 384), (420, 150)]
    p.d.line([(x + 10, y + 14) for x, y in pts], fill=SHADOW, width=80, joint="curve")
    p.d.line(pts, fill=WHITE, width=80, joint="curve")


def check_open(p):
    p.d.ellipse((76, 76, 436, 436), outline=WHITE, width=30)


def sound_off(p):
    # The speaker with a cross where the waves would be.
    for colour, (dx, dy) in ((SHADOW, (10, 14)), (WHITE, (0, 0))):
        glyph(p.d, 0xF026, 360, colour, (190 + dx, 256 + dy))
        p.d.line([(320 + dx, 190 + dy), (440 + dx, 310 + dy)], fill=colour, width=40)
        p.d.line([(320 + dx, 310 + dy), (440 + dx, 190 + dy)], fill=colour, width=40)


def music_off(p):
    # The note with a cross over it.
    for colour, (dx, dy) in ((SHADOW, (10, 14)), (WHITE, (0, 0))):
        glyph(p.d, 0xF001, 330, colour, (236 + dx, 256 + dy))
        p.d.line([(330 + dx, 300 + dy), (450 + dx, 420 + dy)], fill=colour, width=40)
        p.d.line([(330 + dx, 420 + dy), (450 + dx, 300 + dy)], fill=colour, width=40)


def ui_sugar_cube(p):
    # The currency as a white cube; shades keep its faces apart when tinted.
    top, left, right = cube_faces()
    p.d.polygon(left, fill=(228, 231, 238, 255))
    p.d.polygon(right, fill=(196, 202, 214, 255))
    p.d.polygon(top, fill=WHITE)


UI_ICONS = [
    ("Star_Filled", star_filled),
    ("Star_Empty", star_empty),
    ("Lock", fa(0xF023)),
    ("Check", check),
    ("Check_Open", check_open),
    ("Arrow_Left", fa(0xF053)),
    ("Arrow_Right", fa(0xF054)),
    ("Play", fa(0xF04B)),
    ("Pause", fa(0xF04C)),
    ("Close", fa(0xF00D)),
    ("Video", fa(0xF03D)),
    ("Share", fa(0xF1E0)),
    ("Settings", fa(0xF013)),
    ("Sound_On", fa(0xF028)),
    ("Sound_Off", sound_off),
    ("Music", fa(0xF001)),
    ("SugarCube", ui_sugar_cube),
    ("Plus", fa(0xF067)),
    ("Restart", fa(0xF01E)),
    ("Home", fa(0xF015)),
    ("Character", fa(0xF007)),
    ("Gift", fa(0xF06B)),
    ("Trophy", fa(0xF091)),
    ("Hand", fa(0xF25A)),
    ("Car", fa(0xF1B9)),
    ("Music_Off", music_off),
]


def draw_sheet(entries, columns, rows):
    """The sheet's image and frames: cells filled row by row from the top."""
    width, height = columns * CELL, rows * CELL
    sheet = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    frames = []
    for i, (name, paint) in enumerate(entries):
        col, row = i % columns, i // columns
        cell = Image.new("RGBA", (C, C), (0, 0, 0, 0))
        paint(Pen(ImageDraw.Draw(cell)))
        sheet.paste(cell.resize((CELL, CELL), Image.LANCZOS), (col * CELL, row * CELL))
        # Frame rectangles have their origin bottom-left.
        frames.append({"name": name, "rect": [col * CELL, height - (row + 1) * CELL, CELL, CELL],
                       "pivot": [0.5, 0.5]})
    return sheet, {"image": None, "size": [width, height], "sprites": frames}


SHEETS = [("Mission_Icons_01", MISSION_ICONS, 8, 4), ("UI_Icons", UI_ICONS, 8, 4)]


def write(out):
    os.makedirs(out, exist_ok=True)
    written = []
    for name, entries, columns, rows in SHEETS:
        sheet, frames = draw_sheet(entries, columns, rows)
        frames["image"] = name + ".png"
        png, js = os.path.join(out, name + ".png"), os.path.join(out, name + ".json")
        sheet.save(png, optimize=False, compress_level=9)
        with open(js, "w", encoding="utf-8") as f:
            f.write("{\n")
            f.write('  "image": "%s",\n  "size": [%d, %d],\n  "sprites": [\n' % (frames["image"], *frames["size"]))
            f.write(",\n".join("    " + json.dumps(s) for s in frames["sprites"]))
            f.write("\n  ]\n}\n")
        written += [png, js]
    return written


def main():
    parser = argparse.ArgumentParser(description="Draws the UI sprite sheets.")
    parser.add_argument("--out", default=os.path.join(ROOT, "content", "sprites"))
    parser.add_argument("--check", action="store_true", help="compare a fresh run with content/sprites")
    args = parser.parse_args()
    if not os.path.isfile(FONT):
        sys.exit("make_sprites: the icon font %s is missing (Debian package fonts-font-awesome)" % FONT)
    if not args.check:
        for path in write(args.out):
            print("wrote", os.path.relpath(path, ROOT))
        return
    committed = os.path.join(ROOT, "content", "sprites")
    with tempfile.TemporaryDirectory() as tmp:
        differ = [p for p in write(tmp)
                  if not os.path.isfile(os.path.join(committed, os.path.basename(p)))
                  or not filecmp.cmp(p, os.path.join(committed, os.path.basename(p)), shallow=False)]
    for p in differ:
        print("make_sprites: content/sprites/%s differs from a fresh run" % os.path.basename(p))
    sys.exit(1 if differ else 0)


if __name__ == "__main__":
    main()
