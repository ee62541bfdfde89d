"""Low-poly mesh building blocks and a binary glTF 2.0 writer for the model generator (tools/make_models.py).

Shapes are built in metres with numpy (lathes, rounded boxes, extrusions, swept tubes, parametric patches), placed
with plain 4x4 matrices, and written as GLB files: one glTF node (and mesh) per named part, each part several
primitives with their own material. Everything is deterministic: the same calls write the same bytes.
"""
import json
import math
import os
import struct

import numpy as np


def write_all(argv, folder, makers, write):
    """The generators' command line: writes every maker's output as <name> into argv[1], or by default into
    content/<folder> of the source tree; `write(path_without_extension, made)`."""
    out = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content",
                                                     folder)
    os.makedirs(out, exist_ok=True)
    for name, make in makers.items():
        write(os.path.join(out, name), make())
    return 0


# --- geometry -----------------------------------------------------------------------------------------------------

class Geo:
    """Triangles with per-vertex normals, texture coordinates and optional colours."""

    def __init__(self, P, N, UV, I, C=None):
        self.P = np.asarray(P, dtype=np.float64).reshape(-1, 3)
        self.N = np.asarray(N, dtype=np.float64).reshape(-1, 3)
        self.UV = np.asarray(UV, dtype=np.float64).reshape(-1, 2)
        self.I = np.asarray(I, dtype=np.int64).reshape(-1, 3)
        self.C = None if C is None else np.asarray(C, dtype=np.float64).reshape(-1, 4)

    def copy(self):
        return Geo(self.P.copy(), self.N.copy(), self.UV.copy(), self.I.copy(), None if self.C is None else self.C.copy())

    def transformed(self, m):
        m = np.asarray(m, dtype=np.float64)
        P = self.P @ m[:3, :3].T + m[:3, 3]
        n_m = np.linalg.inv(m[:3, :3]).T
        N = self.N @ n_m.T
        N /= np.maximum(np.linalg.norm(N, axis=1, keepdims=True), 1e-12)
        g = Geo(P, N, self.UV, self.I, self.C)
        if np.linalg.det(m[:3, :3]) < 0:
            g.I = g.I[:, ::-1].copy()
        return g


def merge(geos):
    geos = [g for g in geos if g is not None and len(g.I)]
    with_colour = any(g.C is not None for g in geos)
    P, N, UV, I, C = [], [], [], [], []
    base = 0
    for g in geos:
        P.append(g.P), N.append(g.N), UV.append(g.UV), I.append(g.I + base)
        if with_colour:
            C.append(g.C if g.C is not None else np.ones((len(g.P), 4)))
        base += len(g.P)
    return Geo(np.concatenate(P), np.concatenate(N), np.concatenate(UV), np.concatenate(I),
               np.concatenate(C) if with_colour else None)


def orient(g):
    """Drops degenerate triangles and turns each remaining one counter-clockwise as seen along its normals."""
    a, b, c = g.P[g.I[:, 0]], g.P[g.I[:, 1]], g.P[g.I[:, 2]]
    cross = np.cross(b - a, c - a)
    area = np.linalg.norm(cross, axis=1)
    keep = area > 1e-10
    n = g.N[g.I[:, 0]] + g.N[g.I[:, 1]] + g.N[g.I[:, 2]]
    flip = np.einsum("ij,ij->i", cross, n) < 0
    I = g.I.copy()
    I[flip] = I[flip][:, ::-1]
    out = g.copy()
    out.I = I[keep]
    return out


def flat(g):
    """Unshares vertices so that every triangle shows its own face normal (a faceted look)."""
    idx = g.I.reshape(-1)
    P = g.P[idx]
    a, b, c = P[0::3], P[1::3], P[2::3]
    fn = np.cross(b - a, c - a)
    fn /= np.maximum(np.linalg.norm(fn, axis=1, keepdims=True), 1e-12)
    avg = g.N[g.I[:, 0]] + g.N[g.I[:, 1]] + g.N[g.I[:, 2]]
    fn[np.einsum("ij,ij->i", fn, avg) < 0] *= -1
    N = np.repeat(fn, 3, axis=0)
    return Geo(P, N, g.UV[idx], np.arange(len(idx)).reshape(-1, 3), None if g.C is None else g.C[idx])


# --- matrices -----------------------------------------------------------------------------------------------------

def T(x=0.0, y=0.0, z=0.0):
    m = np.eye(4)
    m[:3, 3] = (x, y, z)
    return m


def S(x, y=None, z=None):
    y = x if y is None else y
    z = x if z is None else z
    return np.diag([x, y, z, 1.0])


def R(x=0.0, y=0.0, z=0.0):
    """Rotation by Euler degrees composed as yaw * pitch * roll (right-handed, y up)."""
    def rx(a):
        c, s = math.cos(a), math.sin(a)
        return np.array([[1, 0, 0, 0], [0, c, -s, 0], [0, s, c, 0], [0, 0, 0, 1.0]])

    def ry(a):
        c, s = math.cos(a), math.sin(a)
        return np.array([[c, 0, s, 0], [0, 1, 0, 0], [-s, 0, c, 0], [0, 0, 0, 1.0]])

    def rz(a):
        c, s = math.cos(a), math.sin(a)
        return np.array([[c, -s, 0, 0], [s, c, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1.0]])

    return ry(math.radians(y)) @ rx(math.radians(x)) @ rz(math.radians(z))


def trs(position=None, rotation=None, scale=None):
    p = position or (0, 0, 0)
    r = rotation or (0, 0, 0)
    s = scale or (1, 1, 1)
    return T(*p) @ R(*r) @ S(*s)


# --- shapes -------------------------------------------------------------------------------------------------------

def lathe(profile, segments=24, u_repeat=1.0, v_scale=None, a0=0.0, a1=360.0):
    """Surface of revolution about +y of a profile [(radius, y), ...] from bottom to top. A point repeated in the
    profile makes a hard edge there; v runs along the profile (by length, or in metres with v_scale)."""
    prof = np.asarray(profile, dtype=np.float64)
    n = len(prof)
    seg_len = np.linalg.norm(np.diff(prof, axis=0), axis=1)
    length = np.concatenate([[0.0], np.cumsum(seg_len)])
    v = length / (length[-1] if v_scale is None else v_scale) if length[-1] > 0 else length
    normals = np.zeros((n, 2))

    def edge_normal(a, b):
        d = prof[b] - prof[a]
        ln = np.linalg.norm(d)
        return np.array([d[1], -d[0]]) / ln if ln > 1e-12 else np.zeros(2)

    for i in range(n):
        same_prev = i > 0 and np.linalg.norm(prof[i] - prof[i - 1]) < 1e-12
        same_next = i + 1 < n and np.linalg.norm(prof[i + 1] - prof[i]) < 1e-12
        acc = np.zeros(2)
        if i > 0 and not same_next:
            acc += edge_normal(i - 1, i)
        if i + 1 < n and not same_prev:
            acc += edge_normal(i, i + 1)
        ln = np.linalg.norm(acc)
        normals[i] = acc / ln if ln > 1e-12 else (0.0, 1.0)
    cols = segments + 1
    ang = np.radians(a0 + (a1 - a0) * np.arange(cols) / segments)
    P, N, UV = [], [], []
    for i in range(n):
        r, y = prof[i]
        nr, ny = normals[i]
        for j in range(cols):
            s, c = math.sin(ang[j]), math.cos(ang[j])
            P.append((r * s, y, r * c))
            N.append((nr * s, ny, nr * c))
            UV.append((u_repeat * j / segments, 1.0 - v[i]))
    I = []
    for i in range(n - 1):
        for j in range(segments):
            a, b = i * cols + j, (i + 1) * cols + j
            I += [(a, a + 1, b), (a + 1, b + 1, b)]
    return orient(Geo(P, N, UV, I))


def sphere(radius=0.5, segments=16, rings=10):
    prof = [(radius * math.sin(math.pi * k / rings), -radius * math.cos(math.pi * k / rings)) for k in range(rings + 1)]
    return lathe(prof, segments)


def ellipsoid(rx, ry, rz, segments=16, rings=10):
    return sphere(1.0, segments, rings).transformed(S(rx, ry, rz))


def cylinder(radius, y0, y1, segments=16, bevel=0.0):
    b = min(bevel, radius * 0.5, (y1 - y0) * 0.5)
    if b > 0:
        prof = [(0, y0), (radius - b, y0), (radius - b * 0.3, y0 + b * 0.3), (radius, y0 + b),
                (radius, y1 - b), (radius - b * 0.3, y1 - b * 0.3), (radius - b, y1), (0, y1)]
    else:
        prof = [(0, y0), (radius, y0), (radius, y0), (radius, y1), (radius, y1), (0, y1)]
    return lathe(prof, segments)


def torus(major, minor, segments=24, sides=8, a0=0.0, a1=360.0):
    prof = [(major + minor * math.cos(2 * math.pi * k / sides - math.pi / 2),
             minor * math.sin(2 * math.pi * k / sides - math.pi / 2)) for k in range(sides + 1)]
    prof[-1] = prof[0]
    return lathe(prof, segments, a0=a0, a1=a1)


def rounded_box(size, radius, steps=2, uv_scale=None):
    """A box of `size` (x, y, z) centred on the origin with edges and corners rounded by `radius`. Each face gets
    planar texture coordinates (in metres / uv_scale, or 0..1 across the face)."""
    h = np.asarray(size, dtype=np.float64) / 2.0
    r = float(min(radius, *(h * 0.999)))
    P, N, UV, I = [], [], [], []

    def coords(hk):
        inner = hk - r
        if r <= 0:
            return [-hk, hk]
        tail = [inner + r * math.tan(math.radians(45.0 * k / steps)) for k in range(steps + 1)]
        head = [-t for t in reversed(tail)]
        return head + tail

    for axis in range(3):
        for sign in (-1.0, 1.0):
            ua, va = [a for a in range(3) if a != axis]
            us, vs = coords(h[ua]), coords(h[va])
            base = len(P)
            for v in vs:
                for u in us:
                    p = np.zeros(3)
                    p[axis] = sign * h[axis]
                    p[ua], p[va] = u, v
                    inner = np.clip(p, -(h - r), h - r)
                    d = p - inner
                    ln = np.linalg.norm(d)
                    nrm = d / ln if ln > 1e-12 else np.eye(3)[axis] * sign
                    P.append(inner + nrm * r)
                    N.append(nrm)
                    if uv_scale:
                        UV.append((u / uv_scale + 0.5, v / uv_scale + 0.5))
                    else:
                        UV.append((u / (2 * h[ua]) + 0.5, 1.0 - (v / (2 * h[va]) + 0.5)))
            cols = len(us)
            for j in range(len(vs) - 1):
                for i in range(cols - 1):
                    a = base + j * cols + i
                    I += [(a, a + 1, a + cols), (a + 1, a + cols + 1, a + cols)]
    return orient(Geo(P, N, UV, I))


def extrude(outline, depth, centre=None, puff=0.0):
    """A flat outline [(x, y), ...] (counter-clockwise, star-shaped about `centre`) extruded along z from -depth/2
    to +depth/2; `puff` raises the centre of both faces by that much (a cushioned star)."""
    pts = np.asarray(outline, dtype=np.float64)
    c = pts.mean(axis=0) if centre is None else np.asarray(centre, dtype=np.float64)
    n = len(pts)
    tris = []
    for zs in (1.0, -1.0):
        z = zs * depth / 2
        cz = zs * (depth / 2 + puff)
        for i in range(n):
            a, b = pts[i], pts[(i + 1) % n]
            tris.append([(c[0], c[1], cz), (a[0], a[1], z), (b[0], b[1], z)])
    for i in range(n):
        a, b = pts[i], pts[(i + 1) % n]
        tris.append([(a[0], a[1], depth / 2), (a[0], a[1], -depth / 2), (b[0], b[1], -depth / 2)])
        tris.append([(a[0], a[1], depth / 2), (b[0], b[1], -depth / 2), (b[0], b[1], depth / 2)])
    P = np.asarray(tris).reshape(-1, 3)
    # Normals point away from the shape's middle so orient() can turn every triangle outward.
    mid = np.array([c[0], c[1], 0.0])
    tri = P.reshape(-1, 3, 3)
    fn = np.cross(tri[:, 1] - tri[:, 0], tri[:, 2] - tri[:, 0])
    away = tri.mean(axis=1) - mid
    fn[np.einsum("ij,ij->i", fn, away) < 0] *= -1
    fn /= np.maximum(np.linalg.norm(fn, axis=1, keepdims=True), 1e-12)
    N = np.repeat(fn, 3, axis=0)
    lo, hi = pts.min(axis=0), pts.max(axis=0)
    UV = np.stack([(P[:, 0] - lo[0]) / (hi[0] - lo[0]), 1.0 - (P[:, 1] - lo[1]) / (hi[1] - lo[1])], axis=1)
    return orient(Geo(P, N, UV, np.arange(len(P)).reshape(-1, 3)))


def tube(path, radius, sides=8, closed=False):
    """A round tube of `radius` swept along a polyline of 3D points (ends left open; use small caps or bury them)."""
    pts = np.asarray(path, dtype=np.float64)
    n = len(pts)
    P, N, UV, I = [], [], [], []
    prev_side = None
    for i in range(n):
        if closed:
            t = pts[(i + 1) % n] - pts[(i - 1) % n]
        else:
            t = pts[min(i + 1, n - 1)] - pts[max(i - 1, 0)]
        t /= np.linalg.norm(t)
        if prev_side is None:
            up = np.array([0.0, 1.0, 0.0]) if abs(t[1]) < 0.9 else np.array([1.0, 0.0, 0.0])
            side = np.cross(t, up)
        else:
            side = prev_side - t * np.dot(prev_side, t)
        side /= np.linalg.norm(side)
        prev_side = side
        up2 = np.cross(side, t)
        for k in range(sides + 1):
            a = 2 * math.pi * k / sides
            d = side * math.cos(a) + up2 * math.sin(a)
            P.append(pts[i] + d * radius)
            N.append(d)
            UV.append((k / sides, i / max(n - 1, 1)))
    cols = sides + 1
    rows = n if not closed else n + 1
    for i in range(rows - 1):
        i0, i1 = i % n, (i + 1) % n
        for k in range(sides):
            a, b = i0 * cols + k, i1 * cols + k
            I += [(a, a + 1, b), (a + 1, b + 1, b)]
    return orient(Geo(P, N, UV, I))


def patch(f, u0, u1, v0, v1, nu, nv, outward=None):
    """A parametric surface patch f(u, v) -> (x, y, z) on an nu x nv grid, normals by finite differences (turned
    away from `outward`'s point when given); texture coordinates run 0..1 over the patch."""
    P, N, UV, I = [], [], [], []
    eps = 1e-4
    for j in range(nv + 1):
        v = v0 + (v1 - v0) * j / nv
        for i in range(nu + 1):
            u = u0 + (u1 - u0) * i / nu
            p = np.asarray(f(u, v), dtype=np.float64)
            du = np.asarray(f(u + eps, v)) - np.asarray(f(u - eps, v))
            dv = np.asarray(f(u, v + eps)) - np.asarray(f(u, v - eps))
            n = np.cross(du, dv)
            ln = np.linalg.norm(n)
            n = n / ln if ln > 1e-12 else np.array([0.0, 0.0, 1.0])
            if outward is not None and np.dot(n, p - np.asarray(outward)) < 0:
                n = -n
            P.append(p), N.append(n), UV.append((i / nu, 1.0 - j / nv))
    cols = nu + 1
    for j in range(nv):
        for i in range(nu):
            a = j * cols + i
            I += [(a, a + 1, a + cols), (a + 1, a + cols + 1, a + cols)]
    return orient(Geo(P, N, UV, I))


def icosphere(radius, subdivisions=2):
    t = (1.0 + math.sqrt(5.0)) / 2.0
    verts = [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t), (0, -1, -t), (0, 1, -t),
             (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]
    verts = [np.asarray(v, dtype=np.float64) / np.linalg.norm(v) for v in verts]
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4), (11, 10, 2),
             (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9), (4, 9, 5), (2, 4, 11),
             (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    corners = np.asarray(verts[:12])
    for _ in range(subdivisions):
        cache = {}

        def mid(a, b):
            key = (min(a, b), max(a, b))
            if key not in cache:
                m = verts[a] + verts[b]
                verts.append(m / np.linalg.norm(m))
                cache[key] = len(verts) - 1
            return cache[key]

        nf = []
        for a, b, c in faces:
            ab, bc, ca = mid(a, b), mid(b, c), mid(c, a)
            nf += [(a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)]
        faces = nf
    V = np.asarray(verts)
    g = Geo(V * radius, V, np.stack([0.5 + np.arctan2(V[:, 0], V[:, 2]) / (2 * math.pi), 0.5 - V[:, 1] / 2], 1),
            faces)
    return orient(g), corners


def star_outline(points, outer, inner):
    out = []
    for k in range(points * 2):
        a = math.pi / 2 + math.pi * k / points
        r = outer if k % 2 == 0 else inner
        out.append((r * math.cos(a), r * math.sin(a)))
    return out


# --- colours and materials ----------------------------------------------------------------------------------------

def srgb(hex_colour, alpha=1.0):
    """A '#RRGGBB' colour as material factors, in the same space as the content's material colours: the engine
    multiplies a part's factor with its renderer's tint and the texture, so a white tint shows the part's colour
    exactly as the same hex code would on a primitive."""
    h = hex_colour.lstrip("#")
    return [round(int(h[2 * k:2 * k + 2], 16) / 255.0, 6) for k in range(3)] + [alpha]


class Mat:
    def __init__(self, name, colour, texture=None, roughness=0.7, metallic=0.0):
        self.name, self.colour, self.texture = name, colour, texture
        self.roughness, self.metallic = roughness, metallic


# --- GLB writer ---------------------------------------------------------------------------------------------------

def _r(a):
    return np.round(np.asarray(a, dtype=np.float64), 6).astype(np.float32)


def write_glb(path, nodes, generator="quillbrook tools/make_models.py"):
    """nodes: [(name, [(Geo, Mat), ...]), ...] -> a GLB file with one mesh per node (identity transforms)."""
    bin_parts = []
    offset = 0
    buffer_views, accessors = [], []

    def add_view(data, target):
        nonlocal offset
        raw = data.tobytes()
        buffer_views.append({"buffer": 0, "byteOffset": offset, "byteLength": len(raw), "target": target})
        pad = (-len(raw)) % 4
        bin_parts.append(raw + b"\0" * pad)
        offset += len(raw) + pad
        return len(buffer_views) - 1

    def add_accessor(data, kind, target, with_bounds=False):
        comp = 5126 if data.dtype == np.float32 else (5123 if data.dtype == np.uint16 else 5125)
        acc = {"bufferView": add_view(data, target), "componentType": comp, "count": int(data.shape[0]),
               "type": kind}
        if with_bounds:
            acc["min"] = [float(x) for x in data.min(axis=0)]
            acc["max"] = [float(x) for x in data.max(axis=0)]
        accessors.append(acc)
        return len(accessors) - 1

    materials, mat_index, textures, images, tex_index = [], {}, [], [], {}
    meshes, gl_nodes = [], []
    for name, prims in nodes:
        gl_prims = []
        for geo, mat in prims:
            if mat.name not in mat_index:
                pbr = {"baseColorFactor": [round(c, 6) for c in srgb(mat.colour)],
                       "metallicFactor": mat.metallic, "roughnessFactor": mat.roughness}
                if mat.texture:
                    if mat.texture not in tex_index:
                        images.append({"uri": "textures/" + mat.texture + ".png"})
                        textures.append({"sampler": 0, "source": len(images) - 1})
                        tex_index[mat.texture] = len(textures) - 1
                    pbr["baseColorTexture"] = {"index": tex_index[mat.texture]}
                materials.append({"name": mat.name, "pbrMetallicRoughness": pbr})
                mat_index[mat.name] = len(materials) - 1
            # Shapes are built in the game's space (x right, y up, z forward: left-handed); glTF is right-handed,
            # so x is mirrored on the way out and every triangle's order turned to stay counter-clockwise.
            mirror = np.array([-1.0, 1.0, 1.0])
            attrs = {"POSITION": add_accessor(_r(geo.P * mirror), "VEC3", 34962, True),
                     "NORMAL": add_accessor(_r(geo.N * mirror), "VEC3", 34962),
                     "TEXCOORD_0": add_accessor(_r(geo.UV), "VEC2", 34962)}
            if geo.C is not None:
                attrs["COLOR_0"] = add_accessor(_r(geo.C), "VEC4", 34962)
            idx = geo.I[:, ::-1].reshape(-1)
            idx = idx.astype(np.uint16) if len(geo.P) < 65536 else idx.astype(np.uint32)
            gl_prims.append({"attributes": attrs, "indices": add_accessor(idx.reshape(-1, 1), "SCALAR", 34963),
                             "material": mat_index[mat.name], "mode": 4})
        meshes.append({"name": name, "primitives": gl_prims})
        gl_nodes.append({"name": name, "mesh": len(meshes) - 1})
    doc = {"asset": {"version": "2.0", "generator": generator}, "scene": 0,
           "scenes": [{"nodes": list(range(len(gl_nodes)))}], "nodes": gl_nodes, "meshes": meshes,
           "materials": materials, "accessors": accessors, "bufferViews": buffer_views,
           "buffers": [{"byteLength": offset}]}
    if textures:
        doc["samplers"] = [{"magFilter": 9729, "minFilter": 9987, "wrapS": 10497, "wrapT": 10497}]
        doc["textures"] = textures
        doc["images"] = images
    js = json.dumps(doc, separators=(",", ":")).encode("utf-8")
    js += b" " * ((-len(js)) % 4)
    binary = b"".join(bin_parts)
    total = 12 + 8 + len(js) + 8 + len(binary)
    with open(path, "wb") as f:
        f.write(struct.pack("<4sII", b"glTF", 2, total))
        f.write(struct.pack("<I4s", len(js), b"JSON") + js)
        f.write(struct.pack("<I4s", len(binary), b"BIN\0") + binary)
