#!/usr/bin/env python3
"""Builds every modelled mesh of the game from parametric shapes and writes content/meshes/<Name>.glb.

Each model is authored in its template's object space (metres, +y up, front +z). A part drawn by a renderer that
sits on a moved, turned or scaled child of the template is mapped into that child's own space here, so templates
keep their transforms (colliders and clips rely on them) and only name the mesh: "Name#Part".

Usage: make_models.py [OUT_DIR]   (default: content/meshes next to this tool). Deterministic: running it again
writes the same bytes.
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from meshkit import (Mat, R, S, T, cylinder, ellipsoid, extrude, flat, icosphere, lathe, merge, patch,  # noqa: E402
                     rounded_box, sphere, star_outline, torus, trs, tube, write_all, write_glb)

# Shared materials (colours as the content writes them).
EYE_WHITE = Mat("EyeWhite", "#FFFFFF", roughness=0.4)
EYE_DARK = Mat("Pupil", "#1E1E24", roughness=0.3)
MOUTH = Mat("Mouth", "#7A2E2E")
SHOE = Mat("Shoe", "#3A3F4B")
SOLE = Mat("Sole", "#F4F1EA")
FACE = "friend_face"


def part(name, chain, *prims):
    """A node `name` drawn on the template child reached through `chain` (a list of (position, rotation, scale)
    from the template root): the primitives, authored in the root's space, are mapped into that child's space."""
    m = np.eye(4)
    for p, r, s in chain:
        m = m @ trs(p, r, s)
    inv = np.linalg.inv(m)
    return name, [(g.transformed(inv), mat) for g, mat in prims]


def eyes(centre_l, centre_r, chain_l, chain_r, size, look=(0, 0, 1)):
    """Two eyes: a white ball with a dark pupil set towards `look`."""
    look = np.asarray(look, dtype=np.float64) / np.linalg.norm(look)
    out = []
    for name, c, chain in (("EyeLeft", centre_l, chain_l), ("EyeRight", centre_r, chain_r)):
        white = sphere(size * 0.5, 12, 8).transformed(T(*c))
        pc = np.asarray(c) + look * size * 0.32
        pupil = sphere(size * 0.27, 10, 6).transformed(T(*pc))
        shine = sphere(size * 0.08, 6, 4).transformed(T(*(pc + np.array([size * 0.08, size * 0.1, size * 0.2]))))
        out.append(part(name, chain, (white, EYE_WHITE), (merge([pupil]), EYE_DARK), (shine, EYE_WHITE)))
    return out


def feet(x, z=0.04, length=0.3, width=0.17):
    """A pair of little shoes on the ground under the two leg pivots: the left one pointing slightly out."""
    geos, soles = [], []
    for sx, yaw in ((-x, -8), (x, 8)):
        shoe = rounded_box((width, 0.12, length), 0.05, 2).transformed(T(sx, 0.075, z) @ R(0, yaw, 0))
        toe = sphere(width * 0.5, 10, 6).transformed(T(sx, 0.07, z) @ R(0, yaw, 0) @ T(0, 0, length * 0.32)
                                                     @ S(1, 0.75, 0.9))
        sole = rounded_box((width * 1.04, 0.035, length * 1.04), 0.015, 1).transformed(T(sx, 0.018, z) @ R(0, yaw, 0))
        geos += [shoe, toe]
        soles.append(sole)
    return (merge(geos), SHOE), (merge(soles), SOLE)


def smile(centre, width, depth_axis_z, droop=0.04, radius=0.012, chain=None):
    cx, cy, cz = centre
    pts = []
    for k in range(9):
        t = -1 + 2 * k / 8
        pts.append((cx + t * width / 2, cy - droop * (1 - t * t), cz + depth_axis_z(t)))
    return tube(pts, radius, 6)


# --- characters ---------------------------------------------------------------------------------------------------

def brush():
    body_mat = Mat("Wood", "#F2C14E", roughness=0.55)
    bristle_mat = Mat("Bristles", "#8C5A2B", roughness=0.9)
    band_mat = Mat("Band", "#3B6EA8", roughness=0.5)
    hat_mat = Mat("Cap", "#3B6EA8", roughness=0.6)
    model = [(0.0, 0.44), (0.29, 0.44), (0.3, 0.5), (0.31, 0.7), (0.3, 0.95), (0.27, 1.15), (0.2, 1.3),
             (0.1, 1.37), (0.0, 1.39)]
    body = lathe(model, 20)
    band = lathe([(0.31, 0.52), (0.32, 0.54), (0.325, 0.62), (0.32, 0.7), (0.31, 0.72)], 20)
    mouth = smile((0, 0.98, 0), 0.16, lambda t: 0.305 - 0.03 * t * t, droop=0.035)
    # Bristles: a skirt of tufts under the wooden back.
    tufts = []
    for ring, (rad, count) in enumerate(((0.26, 16), (0.15, 9))):
        for k in range(count):
            a = 2 * math.pi * (k + 0.5 * ring) / count
            x, z = rad * math.sin(a), rad * math.cos(a)
            tufts.append(cylinder(0.045, 0.14, 0.46, 6).transformed(T(x, 0, z) @ R(math.sin(a) * 6, 0, -math.cos(a) * 6)))
    hat = lathe([(0.0, 1.38), (0.23, 1.38), (0.24, 1.4), (0.23, 1.42), (0.16, 1.43), (0.16, 1.5), (0.12, 1.58),
                 (0.0, 1.6)], 16)
    chain_model = [((0, 0.9, 0), None, (0.6, 0.45, 0.6))]
    chain_bristles = [((0, 0.2, 0), None, (0.55, 0.3, 0.55))]
    nodes = [part("Model", chain_model, (body, body_mat), (band, band_mat), (mouth, MOUTH), *feet(0.22)),
             part("Bristles", chain_bristles, (merge(tufts), bristle_mat)),
             part("Hat", [((0, 1.45, 0), None, (0.35, 0.15, 0.35))], (hat, hat_mat))]
    nodes += eyes((-0.12, 1.15, 0.27), (0.12, 1.15, 0.27), [((-0.12, 1.15, 0.27), None, (0.1, 0.1, 0.1))],
                  [((0.12, 1.15, 0.27), None, (0.1, 0.1, 0.1))], 0.13)
    return nodes


def mop():
    stick_mat = Mat("Stick", "#C9C9C9", roughness=0.35, metallic=0.3)
    collar_mat = Mat("Collar", "#3C7DD9", roughness=0.5)
    head_mat = Mat("Strands", "#EDE6D6", roughness=0.95)
    stick = lathe([(0.0, 0.55), (0.12, 0.55), (0.125, 0.6), (0.125, 1.5), (0.11, 1.56), (0.05, 1.6), (0.045, 1.6),
                   (0.045, 1.95), (0.03, 1.98), (0.0, 1.99)], 16)
    collar = lathe([(0.0, 0.44), (0.17, 0.44), (0.19, 0.5), (0.17, 0.6), (0.12, 0.64), (0.0, 0.64)], 16)
    hang = torus(0.05, 0.012, 12, 6).transformed(T(0, 2.02, 0) @ R(90, 0, 0))
    mouth = smile((0, 1.2, 0), 0.1, lambda t: 0.122 - 0.02 * t * t, droop=0.025, radius=0.01)
    strands = []
    for k in range(22):
        a = 2 * math.pi * k / 22 + (0.1 if k % 2 else 0)
        r0, r1 = 0.14, 0.33 + 0.04 * (k % 3)
        pts = []
        for s in range(6):
            t = s / 5
            r = r0 + (r1 - r0) * math.sin(t * math.pi / 2)
            pts.append((r * math.sin(a), 0.48 - 0.44 * t - 0.02 * (k % 2) * t, r * math.cos(a)))
        strands.append(tube(pts, 0.045, 5))
    chain_model = [((0, 1.0, 0), None, (0.25, 0.6, 0.25))]
    nodes = [part("Model", chain_model, (stick, stick_mat), (merge([collar]), collar_mat), (hang, stick_mat),
                  (mouth, MOUTH), *feet(0.2, z=0.24)),
             part("Mop", [((0, 0.25, 0), None, (0.7, 0.5, 0.7))], (merge(strands), head_mat))]
    nodes += eyes((-0.05, 1.3, 0.12), (0.05, 1.3, 0.12), [((-0.08, 1.3, 0.13), None, (0.08, 0.08, 0.08))],
                  [((0.08, 1.3, 0.13), None, (0.08, 0.08, 0.08))], 0.085)
    return nodes


def kettle():
    shell = Mat("Enamel", "#E86A5B", roughness=0.3)
    trim = Mat("Trim", "#B24A3E", roughness=0.35)
    steel = Mat("Steel", "#D8DCE2", roughness=0.25, metallic=0.6)
    prof = [(0.0, 0.16), (0.34, 0.16), (0.4, 0.2), (0.45, 0.35), (0.46, 0.5), (0.43, 0.68), (0.35, 0.82),
            (0.22, 0.92), (0.17, 0.94), (0.17, 0.94), (0.0, 0.94)]
    body = lathe(prof, 24)
    base = lathe([(0.0, 0.15), (0.3, 0.15), (0.35, 0.16), (0.39, 0.2), (0.3, 0.21), (0.0, 0.21)], 24)
    handle = tube([(0, 0.9 + 0.25 * math.sin(math.pi * k / 10), -0.33 + 0.44 * k / 10 - 0.2 * math.sin(math.pi * k / 10))
                   for k in range(11)], 0.04, 8)
    lid = lathe([(0.0, 0.93), (0.19, 0.93), (0.19, 0.95), (0.15, 1.02), (0.08, 1.05), (0.0, 1.05)], 16)
    knob = sphere(0.055, 10, 6).transformed(T(0, 1.09, 0))
    spout_len = 0.55
    spout = lathe([(0.0, -0.25), (0.09, -0.25), (0.075, 0.0), (0.05, spout_len - 0.28), (0.06, spout_len - 0.25),
                   (0.0, spout_len - 0.25)], 12).transformed(T(0, 0.6, 0.42) @ R(60, 0, 0))
    mouth = smile((0, 0.6, 0), 0.16, lambda t: 0.445 - 0.04 * t * t, droop=0.04)
    nodes = [part("Model", [((0, 0.55, 0), None, (0.9, 0.8, 0.9))], (body, shell), (base, steel),
                  (handle, trim), (mouth, MOUTH), *feet(0.22, z=0.06)),
             part("Lid", [((0, 1.0, 0), None, (0.3, 0.1, 0.3))], (lid, trim), (knob, steel)),
             part("Spout", [((0, 0.6, 0.5), (60, 0, 0), (0.12, 0.25, 0.12))], (spout, trim))]
    nodes += eyes((-0.15, 0.75, 0.4), (0.15, 0.75, 0.4), [((-0.15, 0.75, 0.38), None, (0.1, 0.1, 0.1))],
                  [((0.15, 0.75, 0.38), None, (0.1, 0.1, 0.1))], 0.13)
    return nodes


def sponge():
    foam = Mat("Foam", "#F2D14C", roughness=0.95)
    pores = Mat("Pores", "#D9B43A", roughness=0.95)
    scrub = Mat("Scrub", "#3E8E41", roughness=0.95)
    hat_mat = Mat("Cap", "#3B6EA8", roughness=0.6)
    body = rounded_box((0.62, 0.9, 0.46), 0.1, 2).transformed(T(0, 0.9, 0))
    rng = np.random.default_rng(3)
    holes = []
    for _ in range(14):
        x, y = rng.uniform(-0.25, 0.25), rng.uniform(0.5, 1.3)
        if abs(y - 1.1) < 0.12 and abs(x) < 0.22:
            continue  # keep the face clear
        holes.append(sphere(0.035, 6, 4).transformed(T(x, y, 0.23) @ S(1, 1, 0.3)))
        holes.append(sphere(0.03, 6, 4).transformed(T(-x, y - 0.05, -0.23) @ S(1, 1, 0.3)))
    mouth = smile((0, 0.98, 0), 0.16, lambda t: 0.232, droop=0.035)
    pad = rounded_box((0.64, 0.24, 0.48), 0.05, 1).transformed(T(0, 0.34, 0))
    hat = lathe([(0.0, 1.34), (0.23, 1.34), (0.24, 1.36), (0.23, 1.38), (0.16, 1.39), (0.16, 1.5), (0.12, 1.58),
                 (0.0, 1.6)], 16)
    nodes = [part("Model", [((0, 0.9, 0), None, (0.6, 0.45, 0.6))], (body, foam), (merge(holes), pores),
                  (mouth, MOUTH), *feet(0.2)),
             part("Bristles", [((0, 0.2, 0), None, (0.55, 0.3, 0.55))], (pad, scrub)),
             part("Hat", [((0, 1.45, 0), None, (0.35, 0.15, 0.35))], (hat, hat_mat))]
    nodes += eyes((-0.12, 1.15, 0.25), (0.12, 1.15, 0.25), [((-0.12, 1.15, 0.27), None, (0.1, 0.1, 0.1))],
                  [((0.12, 1.15, 0.27), None, (0.1, 0.1, 0.1))], 0.13)
    return nodes


def whisk():
    handle = Mat("Handle", "#B7D7E8", roughness=0.4)
    steel = Mat("Wire", "#D8DCE2", roughness=0.2, metallic=0.8)
    stick = lathe([(0.0, 0.55), (0.07, 0.55), (0.09, 0.62), (0.125, 0.8), (0.125, 1.5), (0.11, 1.58), (0.06, 1.62),
                   (0.0, 1.63)], 16)
    ferrule = lathe([(0.0, 0.48), (0.075, 0.48), (0.08, 0.5), (0.08, 0.6), (0.0, 0.6)], 12)
    mouth = smile((0, 1.2, 0), 0.1, lambda t: 0.122 - 0.02 * t * t, droop=0.025, radius=0.01)
    wires = []
    for k in range(4):
        phi = math.pi * k / 4
        pts = [(0.3 * math.sin(u) * math.cos(phi), 0.27 + 0.22 * math.cos(u), 0.3 * math.sin(u) * math.sin(phi))
               for u in np.linspace(0, 2 * math.pi, 25)[:-1]]
        wires.append(tube(pts, 0.014, 5, closed=True))
    nodes = [part("Model", [((0, 1.0, 0), None, (0.25, 0.6, 0.25))], (stick, handle), (ferrule, steel),
                  (mouth, MOUTH), *feet(0.2, z=0.26)),
             part("Mop", [((0, 0.25, 0), None, (0.7, 0.5, 0.7))], (merge(wires), steel))]
    nodes += eyes((-0.05, 1.3, 0.12), (0.05, 1.3, 0.12), [((-0.08, 1.3, 0.13), None, (0.08, 0.08, 0.08))],
                  [((0.08, 1.3, 0.13), None, (0.08, 0.08, 0.08))], 0.085)
    return nodes


def teapot():
    china = Mat("Glaze", "#C96A4A", roughness=0.25)
    trim = Mat("GlazeTrim", "#A8553A", roughness=0.3)
    gold = Mat("Gilt", "#E8B923", roughness=0.3, metallic=0.7)
    body = lathe([(0.0, 0.14), (0.3, 0.14), (0.38, 0.2), (0.45, 0.38), (0.46, 0.52), (0.42, 0.7), (0.3, 0.86),
                  (0.2, 0.92), (0.2, 0.92), (0.0, 0.92)], 24)
    rim = lathe([(0.455, 0.47), (0.47, 0.5), (0.455, 0.53)], 24)
    foot = lathe([(0.0, 0.12), (0.28, 0.12), (0.32, 0.15), (0.28, 0.17), (0.0, 0.17)], 24)
    handle = tube([(0.0, 0.55 + 0.2 * math.sin(u), -0.44 - 0.2 * (1 - math.cos(u)) * 0.6)
                   for u in np.linspace(-math.pi / 2, math.pi / 2, 11)], 0.04, 8)
    lid = lathe([(0.0, 0.91), (0.22, 0.91), (0.22, 0.93), (0.17, 1.0), (0.07, 1.03), (0.0, 1.03)], 16)
    knob = sphere(0.06, 10, 6).transformed(T(0, 1.08, 0))
    spout = lathe([(0.0, -0.25), (0.1, -0.25), (0.07, 0.0), (0.045, 0.22), (0.06, 0.25), (0.0, 0.25)],
                  12).transformed(T(0, 0.6, 0.44) @ R(60, 0, 0))
    mouth = smile((0, 0.6, 0), 0.16, lambda t: 0.45 - 0.04 * t * t, droop=0.04)
    nodes = [part("Model", [((0, 0.55, 0), None, (0.9, 0.8, 0.9))], (body, china), (merge([rim, foot]), gold),
                  (handle, trim), (mouth, MOUTH), *feet(0.22, z=0.06)),
             part("Lid", [((0, 1.0, 0), None, (0.3, 0.1, 0.3))], (lid, trim), (knob, gold)),
             part("Spout", [((0, 0.6, 0.5), (60, 0, 0), (0.12, 0.25, 0.12))], (spout, trim))]
    nodes += eyes((-0.15, 0.75, 0.4), (0.15, 0.75, 0.4), [((-0.15, 0.75, 0.38), None, (0.1, 0.1, 0.1))],
                  [((0.15, 0.75, 0.38), None, (0.1, 0.1, 0.1))], 0.13)
    return nodes


# --- mission objects ----------------------------------------------------------------------------------------------

def bottle(glass_colour, label_texture, label_colour, cap, body_h, r, neck_h, neck_y, label_h, label_y):
    glass = Mat("Glass", glass_colour, roughness=0.15)
    label = Mat("Label", "#FFFFFF", texture=label_texture, roughness=0.6)
    shoulder = body_h * 0.78
    body = lathe([(0.0, 0.0), (r * 0.85, 0.0), (r, 0.03), (r, shoulder), (r * 0.8, body_h * 0.92),
                  (r * 0.45, body_h), (0.0, body_h)], 20)
    nr = r * 0.36
    neck = lathe([(0.0, body_h - 0.02), (r * 0.45, body_h - 0.02), (nr, body_h + 0.06), (nr, neck_y + neck_h - 0.05),
                  (nr * 1.2, neck_y + neck_h - 0.04), (nr * 1.2, neck_y + neck_h - 0.01), (0.0, neck_y + neck_h - 0.01)], 14)
    top = neck_y + neck_h
    if cap == "crown":
        capg = lathe([(0.0, top - 0.035), (nr * 1.3, top - 0.035), (nr * 1.3, top - 0.035), (nr * 1.25, top),
                      (0.0, top + 0.005)], 14)
        cap_mat = Mat("Cap", "#D9D9D9", roughness=0.3, metallic=0.7)
    else:
        capg = lathe([(0.0, top - 0.09), (nr * 1.22, top - 0.09), (nr * 1.22, top - 0.09), (nr * 1.22, top),
                      (nr * 1.22, top), (0.0, top)], 14)
        cap_mat = Mat("Foil", "#8E1B2C", roughness=0.35, metallic=0.4)
    lr = r * 1.015
    labelg = lathe([(lr, label_y - label_h), (lr, label_y + label_h)], 24)
    return body, glass, neck, capg, cap_mat, labelg, label


def beer_bottle():
    body, glass, neck, capg, cap_mat, labelg, label = bottle("#7A4A1C", "beer_label", None, "crown", 0.66, 0.14,
                                                             0.34, 0.63, 0.1, 0.33)
    return [part("Body", [((0, 0.33, 0), None, (0.28, 0.33, 0.28))], (body, glass)),
            part("Neck", [((0, 0.8, 0), None, (0.1, 0.17, 0.1))], (neck, glass), (capg, cap_mat)),
            part("Label", [((0, 0.33, 0), None, (0.29, 0.1, 0.29))], (labelg, label))]


def wine_bottle():
    body, glass, neck, capg, cap_mat, labelg, label = bottle("#2E5A3A", "wine_label", None, "foil", 0.8, 0.16,
                                                             0.36, 0.77, 0.12, 0.4)
    return [part("Body", [((0, 0.4, 0), None, (0.32, 0.4, 0.32))], (body, glass)),
            part("Neck", [((0, 0.95, 0), None, (0.12, 0.18, 0.12))], (neck, glass), (capg, cap_mat)),
            part("Label", [((0, 0.4, 0), None, (0.33, 0.12, 0.33))], (labelg, label))]


def gym_bottle():
    plastic = Mat("Plastic", "#FFFFFF", texture="gym_label", roughness=0.35)
    cap_mat = Mat("Cap", "#222831", roughness=0.5)
    body = lathe([(0.0, 0.0), (0.13, 0.0), (0.15, 0.03), (0.15, 0.25), (0.13, 0.36), (0.15, 0.47), (0.15, 0.64),
                  (0.12, 0.71), (0.1, 0.72), (0.0, 0.72)], 20, v_scale=0.72)
    capg = lathe([(0.0, 0.71), (0.1, 0.71), (0.1, 0.71), (0.1, 0.78), (0.07, 0.8), (0.04, 0.8), (0.035, 0.86),
                  (0.0, 0.86)], 16)
    return [part("Body", [((0, 0.36, 0), None, (0.3, 0.36, 0.3))], (body, plastic)),
            part("Cap", [((0, 0.78, 0), None, (0.2, 0.06, 0.2))], (capg, cap_mat))]


def coffee_cup(prefix_chain=()):
    china = Mat("China", "#F4F1EA", roughness=0.25)
    coffee = Mat("Coffee", "#5B3A29", roughness=0.2)
    band = Mat("Stripe", "#C8553D", roughness=0.3)
    cup = lathe([(0.0, 0.0), (0.16, 0.0), (0.17, 0.02), (0.2, 0.2), (0.22, 0.48), (0.225, 0.5), (0.21, 0.5),
                 (0.19, 0.47), (0.19, 0.47), (0.0, 0.47)], 22)
    stripe = lathe([(0.207, 0.36), (0.215, 0.42)], 22).transformed(S(1.012, 1, 1.012))
    surface = cylinder(0.19, 0.44, 0.445, 22)
    handle = tube([(0.2 + 0.11 * math.sin(math.pi * k / 10), 0.4 - 0.24 * k / 10, 0) for k in range(11)], 0.03, 8)
    return [part("Cup", [((0, 0.25, 0), None, (0.44, 0.25, 0.44))], (cup, china), (stripe, band)),
            part("Coffee", [((0, 0.5, 0), None, (0.38, 0.01, 0.38))], (surface, coffee)),
            part("Handle", [((0.27, 0.27, 0), None, (0.1, 0.26, 0.06))], (handle, china))]


def milk_carton():
    card = Mat("Card", "#FAFAFA", roughness=0.7)
    label = Mat("Label", "#FFFFFF", texture="milk_label", roughness=0.7)
    roof = Mat("Roof", "#3C7DD9", roughness=0.6)
    carton = rounded_box((0.42, 0.8, 0.42), 0.02, 1).transformed(T(0, 0.4, 0))
    band = rounded_box((0.43, 0.3, 0.43), 0.02, 1).transformed(T(0, 0.35, 0))
    w = 0.21
    gable = extrude([(-w, 0.0), (w, 0.0), (0.0, 0.16)], 0.42).transformed(T(0, 0.8, 0) @ R(0, 90, 0))
    fin = rounded_box((0.44, 0.05, 0.03), 0.01, 1).transformed(T(0, 0.98, 0))
    return [part("Carton", [((0, 0.4, 0), None, (0.42, 0.8, 0.42))], (carton, card)),
            part("Band", [((0, 0.35, 0), None, (0.43, 0.25, 0.43))], (band, label)),
            part("Gable", [((0, 0.85, 0), None, (0.42, 0.1, 0.1))], (flat(gable), roof), (fin, card))]


def paper_roll():
    paper = Mat("Paper", "#FFFFFF", texture="paper_roll", roughness=0.9)
    card = Mat("Cardboard", "#B58B5A", roughness=0.8)
    roll = lathe([(0.07, 0.0), (0.2, 0.0), (0.22, 0.02), (0.22, 0.68), (0.2, 0.7), (0.07, 0.7)], 22, u_repeat=4)
    core = lathe([(0.07, 0.71), (0.07, -0.01), (0.07, -0.01), (0.055, -0.01), (0.055, -0.01), (0.055, 0.71),
                  (0.055, 0.71), (0.07, 0.71)], 16)
    return [part("Roll", [((0, 0.35, 0), None, (0.44, 0.35, 0.44))], (roll, paper)),
            part("Core", [((0, 0.35, 0), None, (0.14, 0.36, 0.14))], (core, card))]


def football():
    white = Mat("Leather", "#FFFFFF", roughness=0.5)
    black = Mat("Patches", "#1E1E1E", roughness=0.5)
    ball, corners = icosphere(0.3, 2)
    ball = flat(ball)
    tri = ball.P.reshape(-1, 3, 3).mean(axis=1)
    d = tri / np.linalg.norm(tri, axis=1, keepdims=True)
    near = (d @ corners.T).max(axis=1) > 0.93
    keep_w = np.repeat(~near, 3)
    keep_b = np.repeat(near, 3)

    def subset(mask):
        idx = np.nonzero(mask)[0]
        g = ball.copy()
        g.P, g.N, g.UV = ball.P[idx], ball.N[idx], ball.UV[idx]
        g.I = np.arange(len(idx)).reshape(-1, 3)
        return g

    c = T(0, 0.3, 0)
    return [part("Ball", [((0, 0.3, 0), None, (0.6, 0.6, 0.6))], (subset(keep_w).transformed(c), white)),
            part("Patch", [((0, 0.3, 0), None, (0.61, 0.2, 0.2))],
                 (subset(keep_b).transformed(c @ S(1.004)), black))]


def rubber_ball():
    red = Mat("Rubber", "#E8483B", roughness=0.35)
    yellow = Mat("Stripe", "#FFD23F", roughness=0.35)
    ball = sphere(0.2, 20, 12).transformed(T(0, 0.2, 0))
    band = lathe([(0.2 * math.cos(math.asin(y / 0.2)) + 0.004, y) for y in np.linspace(-0.04, 0.04, 5)], 24)
    return [part("Ball", [((0, 0.2, 0), None, (0.4, 0.4, 0.4))], (ball, red)),
            part("Stripe", [((0, 0.2, 0), None, (0.41, 0.08, 0.41))], (band.transformed(T(0, 0.2, 0)), yellow))]


def lollipop():
    stick_mat = Mat("Stick", "#FAFAFA", roughness=0.6)
    candy = Mat("Candy", "#F25CA2", roughness=0.2)
    swirl = Mat("Swirl", "#FFFFFF", roughness=0.2)
    stick = cylinder(0.025, 0.0, 0.62, 8, bevel=0.01)
    disc = lathe([(0.0, -0.05), (0.17, -0.05), (0.2, 0.0), (0.17, 0.05), (0.0, 0.05)], 24)
    disc = disc.transformed(T(0, 0.75, 0) @ R(90, 0, 0))
    spiral = []
    for zs in (1, -1):
        pts = [(0.0 + (0.015 + 0.16 * k / 40) * math.cos(4 * math.pi * k / 40 * zs), 0.75 +
                (0.015 + 0.16 * k / 40) * math.sin(4 * math.pi * k / 40 * zs), zs * (0.052 - 0.02 * (k / 40) ** 2))
               for k in range(41)]
        spiral.append(tube(pts, 0.012, 5))
    return [part("Stick", [((0, 0.3, 0), None, (0.05, 0.3, 0.05))], (stick, stick_mat)),
            part("Candy", [((0, 0.75, 0), (90, 0, 0), (0.4, 0.05, 0.4))], (disc, candy)),
            part("Swirl", [((0, 0.75, -0.03), (90, 0, 0), (0.2, 0.06, 0.2))], (merge(spiral), swirl))]


def key():
    gold = Mat("Brass", "#E8B923", roughness=0.3, metallic=0.8)
    ring = torus(0.11, 0.035, 24, 8).transformed(T(0, 0.75, 0) @ R(90, 0, 0))
    boss = cylinder(0.045, -0.025, 0.025, 12, bevel=0.01).transformed(T(0, 0.62, 0) @ R(90, 0, 0))
    shaft = extrude([(-0.035, 0.1), (0.035, 0.1), (0.035, 0.64), (-0.035, 0.64)], 0.05, puff=0.008)
    tooth_a = extrude([(0.0, 0.18), (0.14, 0.18), (0.14, 0.205), (0.12, 0.225), (0.0, 0.225)], 0.05)
    tooth_b = extrude([(0.0, 0.28), (0.11, 0.28), (0.11, 0.3), (0.09, 0.325), (0.0, 0.325)], 0.05)
    tip = extrude([(-0.035, 0.1), (0.035, 0.1), (0.0, 0.06)], 0.05)
    return [part("Ring", [((0, 0.75, 0), (90, 0, 0), (0.3, 0.04, 0.3))], (ring, gold)),
            part("Shaft", [((0, 0.38, 0), None, (0.07, 0.5, 0.05))], (merge([shaft, tip, boss]), gold)),
            part("ToothA", [((0.08, 0.2, 0), None, (0.12, 0.05, 0.05))], (tooth_a, gold)),
            part("ToothB", [((0.07, 0.3, 0), None, (0.09, 0.05, 0.05))], (tooth_b, gold))]


def mission_star():
    gold = Mat("Star", "#FFD23F", roughness=0.3, metallic=0.3)
    rim = Mat("StarRim", "#F2A51A", roughness=0.35, metallic=0.3)
    glow = Mat("Glow", "#FFF3B0", roughness=0.6)
    front = extrude(star_outline(5, 0.3, 0.13), 0.05, centre=(0, 0), puff=0.05)
    back = extrude(star_outline(5, 0.33, 0.15), 0.03, centre=(0, 0)).transformed(T(0, 0, -0.015))
    halo = lathe([(0.0, -0.01), (0.09, -0.01), (0.09, 0.01), (0.0, 0.012)], 16).transformed(T(0, 0, -0.05) @ R(90, 0, 0))
    return [part("PointsB", [((0, 0, 0), None, (0.42, 0.42, 0.06))], (flat(front), gold)),
            part("PointsA", [((0, 0, 0), (0, 0, 45), (0.42, 0.42, 0.06))], (flat(back), rim)),
            part("Glow", [((0, 0, -0.02), None, (0.3, 0.3, 0.05))], (halo, glow))]


def sugar_cube():
    sugar = Mat("Sugar", "#FFFFFF", roughness=0.9)
    cube = rounded_box((0.35, 0.35, 0.35), 0.04, 2)
    rng = np.random.default_rng(7)
    shade = 0.9 + 0.1 * rng.random(len(cube.P))
    cube.C = np.stack([shade, shade, shade * 0.98, np.ones_like(shade)], axis=1)
    cube = flat(cube)
    return [part("Model", [((0, 0, 0), None, (0.35, 0.35, 0.35))], (cube, sugar))]


def soda_can():
    alu = Mat("Aluminium", "#C0C0C8", roughness=0.25, metallic=0.8)
    print_ = Mat("Print", "#FFFFFF", texture="soda_label", roughness=0.35, metallic=0.2)
    body = lathe([(0.2, 0.0), (0.23, 0.02), (0.25, 0.07), (0.25, 0.72), (0.25, 0.72)], 24)
    label = lathe([(0.2505, 0.07), (0.2505, 0.72)], 24)
    neck = lathe([(0.25, 0.72), (0.25, 0.72), (0.215, 0.79), (0.215, 0.8), (0.225, 0.815), (0.21, 0.82), (0.2, 0.805)], 24)
    bottom = lathe([(0.0, 0.04), (0.12, 0.03), (0.2, 0.0)], 24)
    lid = lathe([(0.0, 0.8), (0.2, 0.8), (0.2, 0.805)], 24)
    tab = extrude([(-0.04, -0.02), (0.04, -0.02), (0.05, 0.05), (0.0, 0.08), (-0.05, 0.05)], 0.008,
                  centre=(0, 0.02)).transformed(T(0, 0.812, 0.03) @ R(-90, 0, 0))
    hole = rounded_box((0.06, 0.004, 0.03), 0.002, 1).transformed(T(0, 0.806, -0.09))
    dark = Mat("Opening", "#3A3A40", roughness=0.6)
    return [part("Model", [((0, 0.4, 0), None, (0.5, 0.4, 0.5))], (merge([body, neck, bottom]), alu),
                 (label, print_)),
            part("Lid", [((0, 0.81, 0), None, (0.42, 0.02, 0.42))], (lid, alu), (flat(tab), alu), (hole, dark))]


def glass_shards():
    """The pieces a broken bottle or cup leaves: each shard's renderer colours it; drawn in the unit box its
    collider fills (the shard objects carry their sizes as scale)."""
    glass = Mat("Shard", "#FFFFFF", roughness=0.15)
    outlines = [[(-0.5, -0.5), (0.5, -0.3), (0.1, 0.5)], [(-0.4, -0.5), (0.5, -0.5), (0.3, 0.5), (-0.5, 0.2)],
                [(-0.5, -0.4), (0.5, -0.5), (0.4, 0.1), (-0.1, 0.5)], [(-0.3, -0.5), (0.5, 0.0), (-0.5, 0.5)]]
    return [("Shard%d" % k, [(flat(extrude(o, 1.0, puff=0.2)), glass)]) for k, o in enumerate(outlines)]


# --- level pieces -------------------------------------------------------------------------------------------------

# Level pieces are drawn in light neutral tones: the level's renderer colour (each scene picks its own) tints them.
def counter_tile():
    top = Mat("Tiles", "#FFFFFF", texture="counter_tiles", roughness=0.3)
    cabinet = Mat("Cabinet", "#DCDCDC", roughness=0.6)
    trim = Mat("Trim", "#8C8C8C", roughness=0.4, metallic=0.3)
    slab = rounded_box((5.0, 0.16, 5.0), 0.03, 1, uv_scale=1.0).transformed(T(0, -0.08, 0))
    body = rounded_box((4.96, 0.84, 4.96), 0.02, 1).transformed(T(0, -0.58, 0))
    band = []
    for z in (2.5, -2.5):
        band.append(rounded_box((5.04, 0.07, 0.06), 0.02, 1).transformed(T(0, -0.2, z)))
    for x in (2.5, -2.5):
        band.append(rounded_box((0.06, 0.07, 5.04), 0.02, 1).transformed(T(x, -0.2, 0)))
    return [part("Model", [((0, -0.5, 0), None, (5, 1, 5))], (slab, top), (body, cabinet), (merge(band), trim))]


def plank():
    wood = Mat("Wood", "#FFFFFF", texture="wood_plank", roughness=0.7)
    nails = Mat("Nails", "#B4B4B4", roughness=0.3, metallic=0.7)
    boards = []
    for k, x in enumerate((-0.67, 0.0, 0.67)):
        g = rounded_box((0.64, 0.28, 3.0), 0.04, 1).transformed(T(x, -0.15 - 0.005 * (k % 2), 0))
        g.UV = np.stack([g.P[:, 2] / 3.0 + 0.5, (g.P[:, 0] - x) / 0.7 + 0.5 + 0.3 * k], axis=1)
        boards.append(g)
    heads = [cylinder(0.025, -0.01, 0.006, 8).transformed(T(x + dx, 0, z))
             for x in (-0.67, 0.0, 0.67) for z in (-1.3, 1.3) for dx in (-0.18, 0.18)]
    return [part("Model", [((0, -0.15, 0), None, (2, 0.3, 3))], (merge(boards), wood), (merge(heads), nails))]


def moving_platform():
    tray = Mat("Tray", "#D2D2D2", roughness=0.4)
    inset = Mat("Inset", "#FFFFFF", roughness=0.5)
    stripe = Mat("Stripe", "#9A9A9A", roughness=0.4)
    slab = rounded_box((2.5, 0.3, 2.5), 0.06, 2).transformed(T(0, -0.15, 0))
    top = rounded_box((2.1, 0.02, 2.1), 0.01, 1).transformed(T(0, 0.0, 0))
    marks = [rounded_box((0.5, 0.021, 0.12), 0.01, 1).transformed(T(0, 0.0, z) @ R(0, 0, 0))
             for z in (-1.12, 1.12)] + [rounded_box((0.12, 0.021, 0.5), 0.01, 1).transformed(T(x, 0.0, 0))
                                      for x in (-1.12, 1.12)]
    return [part("Model", [((0, -0.15, 0), None, (2.5, 0.3, 2.5))], (slab, tray), (top, inset), (merge(marks), stripe))]


def prop_box():
    board = Mat("Box", "#FFFFFF", roughness=0.6)
    lid = Mat("BoxLid", "#C4C4C4", roughness=0.6)
    box = rounded_box((0.96, 0.86, 0.96), 0.04, 2).transformed(T(0, 0.43, 0))
    cap = rounded_box((1.0, 0.16, 1.0), 0.04, 2).transformed(T(0, 0.92, 0))
    return [part("Model", [((0, 0.5, 0), None, None)], (box, board), (cap, lid))]


def prop_jar():
    glass = Mat("JarGlass", "#B8D8E0", roughness=0.1)
    jam = Mat("Jam", "#B8323A", roughness=0.25)
    lid = Mat("JarLid", "#C8553D", roughness=0.4)
    label = Mat("JarLabel", "#FFFFFF", texture="jar_label", roughness=0.7)
    outer = lathe([(0.0, 0.0), (0.4, 0.0), (0.45, 0.05), (0.45, 1.15), (0.42, 1.25), (0.38, 1.3), (0.38, 1.4),
                   (0.0, 1.4)], 24)
    fill = lathe([(0.452, 0.06), (0.452, 0.9)], 24)
    tag = lathe([(0.456, 0.35), (0.456, 0.75)], 24, a0=-50, a1=50)
    cap = lathe([(0.0, 1.37), (0.475, 1.37), (0.475, 1.37), (0.475, 1.52), (0.45, 1.53), (0.0, 1.53)], 24)
    return [part("Glass", [((0, 0.7, 0), None, (0.9, 0.7, 0.9))], (outer, glass), (fill, jam), (tag, label)),
            part("Lid", [((0, 1.45, 0), None, (0.95, 0.08, 0.95))], (cap, lid))]


# --- goal ---------------------------------------------------------------------------------------------------------

def goal():
    mat = Mat("Mat", "#F4A259", roughness=0.8)
    ring = Mat("MatRing", "#E07A3A", roughness=0.8)
    steel = Mat("CageSteel", "#8A8F98", roughness=0.3, metallic=0.6)
    lidm = Mat("CageLid", "#6C7480", roughness=0.35, metallic=0.5)
    bar = Mat("Bar", "#9AA0AA", roughness=0.3, metallic=0.6)
    base = lathe([(0.0, 0.0), (1.62, 0.0), (1.7, 0.04), (1.66, 0.1), (0.0, 0.1)], 32)
    rings = [lathe([(r0, 0.101), (r1, 0.101)], 32) for r0, r1 in ((1.2, 1.35), (0.6, 0.7))]
    post = merge([rounded_box((0.14, 1.8, 0.14), 0.03, 1),
                  sphere(0.09, 10, 6).transformed(T(0, 0.92, 0))])
    slab = rounded_box((2.3, 0.12, 2.3), 0.04, 2)
    knob = merge([cylinder(0.05, 0.06, 0.16, 10), sphere(0.1, 12, 6).transformed(T(0, 0.2, 0))])
    cross = [rounded_box((2.2, 0.04, 0.08), 0.015, 1).transformed(T(0, 0.07, 0)),
             rounded_box((0.08, 0.04, 2.2), 0.015, 1).transformed(T(0, 0.07, 0))]
    rod = cylinder(0.025, -0.85, 0.85, 8)
    nodes = [part("Base", [((0, 0.05, 0), None, (3.4, 0.05, 3.4))], (base.transformed(T(0, 0.0, 0)), mat),
                  (merge(rings), ring)),
             # Every post, the lid and every bar share one shape each, in that piece's own space.
             part("Post", [((0, 0, 0), None, (0.14, 1.8, 0.14))], (post, steel)),
             part("Lid", [((0, 0, 0), None, (2.3, 0.12, 2.3))], (slab, lidm), (knob, steel), (merge(cross), steel)),
             part("Bar", [((0, 0, 0), None, (0.05, 1.7, 0.05))], (rod, bar))]
    return nodes


def friends():
    face = Mat("Face", "#FFFFFF", texture=FACE, roughness=0.6)
    sponge = Mat("Sponge", "#F7E06B", roughness=0.95)
    scrub = Mat("Scrub", "#3E8E41", roughness=0.95)
    china = Mat("FriendChina", "#F2F2F2", roughness=0.25)
    coffee = Mat("FriendCoffee", "#6F4E37", roughness=0.2)
    spoon = Mat("Spoon", "#C9CED6", roughness=0.2, metallic=0.7)

    body = rounded_box((0.7, 0.8, 0.4), 0.08, 2).transformed(T(0, 0.5, 0))
    holes = [sphere(0.03, 6, 4).transformed(T(x, y, 0.2) @ S(1, 1, 0.3))
             for x, y in ((-0.24, 0.3), (0.22, 0.38), (-0.05, 0.2), (0.26, 0.72), (-0.26, 0.8))]
    pad = rounded_box((0.72, 0.12, 0.42), 0.04, 1).transformed(T(0, 0.95, 0))
    s_face = patch(lambda u, v: (u, v, 0.2015), -0.2, 0.2, 0.33, 0.53, 1, 1)
    ch = lambda p, s: [((0, 0, 0), None, None), (p, None, s)]  # noqa: E731 (friends hang off their own node)
    nodes = [part("SpongeBody", ch((0, 0.5, 0), (0.7, 0.8, 0.4)), (body, sponge),
                  (merge(holes), Mat("SpongeHoles", "#D9B940", roughness=0.95)), (s_face, face)),
             part("SpongeScrub", ch((0, 0.95, 0), (0.72, 0.12, 0.42)), (pad, scrub))]
    nodes += [(n.replace("Eye", "SpongeEye"), p) for n, p in
              eyes((-0.15, 0.6, 0.2), (0.15, 0.6, 0.2), ch((-0.15, 0.6, 0.21), (0.1, 0.1, 0.1)),
                   ch((0.15, 0.6, 0.21), (0.1, 0.1, 0.1)), 0.14)]

    mug = lathe([(0.0, 0.1), (0.26, 0.1), (0.28, 0.13), (0.3, 0.78), (0.31, 0.8), (0.28, 0.8), (0.27, 0.77),
                 (0.27, 0.77), (0.0, 0.77)], 24)
    c_face = patch(lambda u, v: (0.3035 * math.sin(u), v, 0.3035 * math.cos(u)), -0.6, 0.6, 0.3, 0.5, 6, 1,
                   outward=(0, 0.4, 0))
    handle = tube([(0.29 + 0.16 * math.sin(math.pi * k / 10), 0.68 - 0.44 * k / 10, 0) for k in range(11)], 0.045, 8)
    surface = cylinder(0.27, 0.74, 0.75, 24)
    nodes += [part("CupBody", ch((0, 0.45, 0), (0.6, 0.35, 0.6)), (mug, china), (c_face, face)),
              part("CupHandle", ch((0.38, 0.45, 0), (0.12, 0.35, 0.1)), (handle, china)),
              part("CupCoffee", ch((0, 0.8, 0), (0.5, 0.02, 0.5)), (surface, coffee))]
    nodes += [(n.replace("Eye", "CupEye"), p) for n, p in
              eyes((-0.12, 0.58, 0.29), (0.12, 0.58, 0.29), ch((-0.12, 0.55, 0.3), (0.09, 0.09, 0.09)),
                   ch((0.12, 0.55, 0.3), (0.09, 0.09, 0.09)), 0.12)]

    stem = lathe([(0.0, 0.1), (0.07, 0.1), (0.08, 0.14), (0.06, 0.5), (0.045, 0.7), (0.05, 0.78), (0.0, 0.8)], 12)
    bowl = ellipsoid(0.2, 0.27, 0.1, 18, 12).transformed(T(0, 1.0, 0))
    sp_face = patch(lambda u, v: (0.2 * math.sin(u) * math.cos(v), 1.0 + 0.27 * math.sin(v),
                                  0.1 * math.cos(u) * math.cos(v) + 0.0015), -0.7, 0.7, -0.45, 0.0, 6, 4,
                    outward=(0, 1.0, 0))
    nodes += [part("SpoonHandle", ch((0, 0.45, 0), (0.16, 0.35, 0.16)), (stem, spoon)),
              part("SpoonBowl", ch((0, 1.0, 0), (0.4, 0.5, 0.2)), (bowl, spoon), (sp_face, face))]
    nodes += [(n.replace("Eye", "SpoonEye"), p) for n, p in
              eyes((-0.07, 1.06, 0.09), (0.07, 1.06, 0.09), ch((-0.08, 1.05, 0.1), (0.07, 0.07, 0.07)),
                   ch((0.08, 1.05, 0.1), (0.07, 0.07, 0.07)), 0.09)]
    return nodes


# --- menu backdrop ------------------------------------------------------------------------------------------------

def menu_backdrop():
    top = Mat("Tiles", "#FFFFFF", texture="counter_tiles", roughness=0.3)
    trim = Mat("Trim", "#C8553D", roughness=0.4)
    floor = rounded_box((70, 0.5, 20), 0.05, 1, uv_scale=1.0)
    edge = rounded_box((70.1, 0.08, 0.08), 0.03, 1).transformed(T(0, 0.05, -10))
    nodes = [part("Floor", [((24, -0.25, 4), None, (70, 0.5, 20))], (floor.transformed(T(24, -0.25, 4)), top),
                  (edge.transformed(T(24, -0.25, 4)), trim))]
    # Props bobbing on the counter, each about a metre: a cup, a jar, a ball, a milk carton, a can, a teapot.
    china = Mat("China", "#F4F1EA", roughness=0.25)
    cup = lathe([(0.0, -0.45), (0.3, -0.45), (0.4, 0.3), (0.42, 0.4), (0.38, 0.4), (0.37, 0.35), (0.0, 0.35)], 22)
    handle = tube([(0.38 + 0.2 * math.sin(math.pi * k / 10), 0.25 - 0.5 * k / 10, 0) for k in range(11)], 0.06, 8)
    jar = lathe([(0.0, -0.5), (0.4, -0.5), (0.45, -0.45), (0.45, 0.3), (0.38, 0.4), (0.38, 0.5), (0.0, 0.5)], 22)
    jar_lid = lathe([(0.0, 0.42), (0.42, 0.42), (0.42, 0.58), (0.0, 0.58)], 22)
    ball = sphere(0.5, 20, 12)
    band = lathe([(0.505 * math.cos(math.asin(y / 0.505)), y) for y in np.linspace(-0.08, 0.08, 5)], 24)
    carton = rounded_box((0.6, 0.9, 0.6), 0.03, 1).transformed(T(0, -0.05, 0))
    gable = flat(extrude([(-0.3, 0.0), (0.3, 0.0), (0.0, 0.22)], 0.6).transformed(T(0, 0.4, 0) @ R(0, 90, 0)))
    can = lathe([(0.0, -0.5), (0.3, -0.5), (0.35, -0.42), (0.35, 0.38), (0.3, 0.48), (0.0, 0.48)], 22)
    pot = lathe([(0.0, -0.45), (0.35, -0.45), (0.48, -0.2), (0.5, 0.0), (0.4, 0.3), (0.2, 0.4), (0.0, 0.45)], 22)
    spout = lathe([(0.0, 0.0), (0.1, 0.0), (0.05, 0.45), (0.0, 0.45)], 10).transformed(T(0, -0.1, 0.4) @ R(55, 0, 0))
    knob = sphere(0.08, 10, 6).transformed(T(0, 0.5, 0))
    props = [("PropCup", [(cup, china), (handle, china), (cylinder(0.36, 0.3, 0.31, 22), Mat("Tea", "#A0522D"))]),
             ("PropJar", [(jar, Mat("JarGlass", "#B8D8E0", roughness=0.1)), (jar_lid, Mat("JarLid", "#C8553D"))]),
             ("PropBall", [(ball, Mat("Rubber", "#4A8FD9", roughness=0.35)), (band, Mat("Stripe", "#FFD23F"))]),
             ("PropCarton", [(carton, Mat("Card", "#FAFAFA")), (gable, Mat("Roof", "#6CBF4A"))]),
             ("PropCan", [(can, Mat("Can", "#D96C4A", roughness=0.3, metallic=0.5))]),
             ("PropTeapot", [(pot, Mat("Pot", "#B07CD9", roughness=0.3)), (spout, Mat("Pot", "#B07CD9")),
                             (knob, Mat("Knob", "#F2C14C"))])]
    for name, prims in props:
        nodes.append((name, prims))
    return nodes


MODELS = {
    "CharacterBrush": brush,
    "CharacterMop": mop,
    "CharacterKettle": kettle,
    "CharacterSponge": sponge,
    "CharacterWhisk": whisk,
    "CharacterTeapot": teapot,
    "BeerBottle": beer_bottle,
    "WineBottle": wine_bottle,
    "GymBottle": gym_bottle,
    "CoffeeCup": coffee_cup,
    "MilkCarton": milk_carton,
    "PaperRoll": paper_roll,
    "Football": football,
    "RubberBall": rubber_ball,
    "Lollipop": lollipop,
    "Key": key,
    "MissionStar": mission_star,
    "SugarCube": sugar_cube,
    "SodaCan": soda_can,
    "GlassShards": glass_shards,
    "CounterTile": counter_tile,
    "Plank": plank,
    "MovingPlatform": moving_platform,
    "PropBox": prop_box,
    "PropJar": prop_jar,
    "GoalCage": goal,
    "Friends": friends,
    "MenuBackdrop": menu_backdrop,
}


def main(argv):
    return write_all(argv, "meshes", MODELS, lambda path, nodes: write_glb(path + ".glb", nodes))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
