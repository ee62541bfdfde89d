#!/usr/bin/env python3
"""The generated models and textures are reproducible and sound: runs tools/make_models.py and
tools/make_textures.py into a temporary folder, requires every file to equal the committed one byte for byte (and
no committed file to be left without its generator), and reads every GLB back with a small reader of its own:
the container's magic, version and chunk lengths, each accessor inside its buffer view, finite positions, normals
of unit length, indices inside the vertex count, and every image a texture written by the texture script.

Usage: generated_assets_check.py SOURCE_DIR
"""
import json
import os
import struct
import subprocess
import sys
import tempfile

import numpy as np

COMPONENTS = {5126: ("<f4", 4), 5125: ("<u4", 4), 5123: ("<u2", 2), 5121: ("<u1", 1)}
WIDTH = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}


def read_glb(path):
    """-> (json document, {node name: [(positions, normals, uvs, indices, material index), ...]})"""
    data = open(path, "rb").read()
    magic, version, length = struct.unpack_from("<4sII", data, 0)
    assert magic == b"glTF" and version == 2, f"{path}: not a binary glTF 2.0 file"
    assert length == len(data), f"{path}: the header's length {length} is not the file's {len(data)}"
    js_len, js_kind = struct.unpack_from("<I4s", data, 12)
    assert js_kind == b"JSON", f"{path}: the first chunk is not JSON"
    doc = json.loads(data[20:20 + js_len])
    off = 20 + js_len
    bin_len, bin_kind = struct.unpack_from("<I4s", data, off)
    assert bin_kind == b"BIN\0", f"{path}: the second chunk is not BIN"
    binary = data[off + 8:off + 8 + bin_len]
    assert doc["buffers"][0]["byteLength"] <= len(binary), f"{path}: the buffer is longer than the BIN chunk"

    def accessor(i):
        a = doc["accessors"][i]
        view = doc["bufferViews"][a["bufferView"]]
        dtype, size = COMPONENTS[a["componentType"]]
        width = WIDTH[a["type"]]
        start = view.get("byteOffset", 0) + a.get("byteOffset", 0)
        need = a["count"] * width * size
        assert start + need <= view.get("byteOffset", 0) + view["byteLength"] <= len(binary), \
            f"{path}: accessor {i} runs past its buffer view"
        return np.frombuffer(binary, dtype=dtype, count=a["count"] * width, offset=start).reshape(a["count"], width)

    nodes = {}
    for node in doc["nodes"]:
        prims = []
        for p in doc["meshes"][node["mesh"]]["primitives"]:
            P = accessor(p["attributes"]["POSITION"])
            N = accessor(p["attributes"]["NORMAL"])
            UV = accessor(p["attributes"]["TEXCOORD_0"])
            I = accessor(p["indices"]).reshape(-1)
            assert len(N) == len(P) and len(UV) == len(P), f"{path}: {node['name']}: attribute counts differ"
            assert np.isfinite(P).all(), f"{path}: {node['name']}: a position is not finite"
            assert np.allclose(np.linalg.norm(N, axis=1), 1.0, atol=1e-3), f"{path}: {node['name']}: a normal is not unit"
            assert len(I) % 3 == 0 and len(I) > 0, f"{path}: {node['name']}: no whole triangles"
            assert I.max() < len(P), f"{path}: {node['name']}: an index is out of range"
            prims.append((P, N, UV, I, p["material"]))
        nodes[node["name"]] = prims
    return doc, nodes


def main(source):
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        for tool, folder in (("make_models.py", "meshes"), ("make_textures.py", "textures")):
            out = os.path.join(tmp, folder)
            subprocess.run([sys.executable, os.path.join(source, "tools", tool), out], check=True)
            committed = os.path.join(source, "content", folder)
            made = set(os.listdir(out))
            have = set(os.listdir(committed)) if os.path.isdir(committed) else set()
            for name in sorted(made | have):
                if name not in have:
                    problems.append(f"content/{folder}/{name} is not committed (run tools/{tool})")
                elif name not in made:
                    problems.append(f"content/{folder}/{name} is made by no generator")
                elif open(os.path.join(out, name), "rb").read() != open(os.path.join(committed, name), "rb").read():
                    problems.append(f"content/{folder}/{name} differs from what tools/{tool} writes")
        textures = set(os.listdir(os.path.join(tmp, "textures")))
        for name in sorted(os.listdir(os.path.join(tmp, "meshes"))):
            path = os.path.join(tmp, "meshes", name)
            try:
                doc, nodes = read_glb(path)
            except AssertionError as e:
                problems.append(str(e))
                continue
            for image in doc.get("images", []):
                if os.path.basename(image["uri"]) not in textures or not image["uri"].startswith("textures/"):
                    problems.append(f"{name}: the image {image['uri']} is not a generated texture")
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
