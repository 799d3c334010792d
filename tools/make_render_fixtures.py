#!/usr/bin/env python3
"""Writes the content of the renderer's image-test fixture: a small factory corner with
every kind of thing the GL back end draws (tests/platform/render/gl/fixtures/content/).
Pictures are PNG files and the ramp a glTF 2.0 mesh, both made here from code."""
import base64
import json
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(__file__))
from scenegen import comp, obj, rect  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "tests", "platform", "render", "gl",
                   "fixtures", "content")


def png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), y from the top."""
    rows = b"".join(
        b"\0" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(chunk(b"IEND", b""))


def belt(x, y):
    # Dark rubber with light cross bars, so a scrolling offset shows.
    return (230, 200, 60, 255) if (y // 8) % 4 == 0 else (60, 60, 66, 255)


def lanes(x, y):
    # Concrete with a yellow lane along the middle.
    if 28 <= x < 36:
        return (240, 190, 20, 255)
    return (150, 150, 150, 255) if (x // 16 + y // 16) % 2 else (170, 170, 168, 255)


def knob(x, y):
    dx, dy = x - 31.5, y - 31.5
    d = (dx * dx + dy * dy) ** 0.5
    a = max(0, min(255, int((30 - d) * 255)))
    return (255, 255, 255, a)


def ramp_gltf(path):
    """A wedge 2 wide (x), 1 high (y), 2 deep (z): the slope rises towards +z."""
    p = [(-1, 0, -1), (1, 0, -1), (1, 0, 1), (-1, 0, 1), (-1, 1, 1), (1, 1, 1)]
    faces = [  # (vertex indices, outward normal); wound counter-clockwise below
        ((0, 2, 1), (0, -1, 0)), ((0, 3, 2), (0, -1, 0)),
        ((3, 5, 2), (0, 0, 1)), ((3, 4, 5), (0, 0, 1)),
        ((0, 1, 5), (0, 0.894, -0.447)), ((0, 5, 4), (0, 0.894, -0.447)),
        ((1, 2, 5), (1, 0, 0)), ((0, 4, 3), (-1, 0, 0)),
    ]
    pos, nrm, idx = [], [], []
    for tri, n in faces:
        a, b, c = (p[i] for i in tri)
        e1 = [b[k] - a[k] for k in range(3)]
        e2 = [c[k] - a[k] for k in range(3)]
        cross = (e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                 e1[0] * e2[1] - e1[1] * e2[0])
        if sum(cross[k] * n[k] for k in range(3)) < 0:
            tri = (tri[0], tri[2], tri[1])
        for v in tri:
            idx.append(len(pos))
            pos.append(p[v])
            nrm.append(n)
    blob = b"".join(struct.pack("<3f", *v) for v in pos)
    blob += b"".join(struct.pack("<3f", *v) for v in nrm)
    blob += b"".join(struct.pack("<H", i) for i in idx)
    n = len(pos)
    doc = {
        "asset": {"version": "2.0", "generator": "make_render_fixtures.py"},
        "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1}, "indices": 2}]}],
        "buffers": [{"byteLength": len(blob),
                     "uri": "data:application/octet-stream;base64," +
                            base64.b64encode(blob).decode()}],
        "bufferViews": [
            {"buffer": 0, "byteOffset": 0, "byteLength": 12 * n},
            {"buffer": 0, "byteOffset": 12 * n, "byteLength": 12 * n},
            {"buffer": 0, "byteOffset": 24 * n, "byteLength": 2 * len(idx)},
        ],
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": n, "type": "VEC3",
             "min": [-1, 0, -1], "max": [1, 1, 1]},
            {"bufferView": 1, "componentType": 5126, "count": n, "type": "VEC3"},
            {"bufferView": 2, "componentType": 5123, "count": len(idx), "type": "SCALAR"},
        ],
    }
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)


def material(name, color, **extra):
    m = {"format": 1, "color": list(color)}
    m.update(extra)
    with open(os.path.join(OUT, "materials", name + ".material.json"), "w") as f:
        json.dump(m, f, indent=1)


def shape(name, mesh, mat, position, rotation=None, scale=None, oid=None):
    return obj(name, [comp("MeshRenderer", mesh=mesh, material=mat)], oid=oid,
               position=position, rotation=rotation, scale=scale)


def scene():
    world = [
        obj("Main Camera", [comp("Camera", fieldOfView=55, backgroundColor=[0.72, 0.82, 0.93, 1])],
            tag="MainCamera", position=(0, 5, -9), rotation=(25, 0, 0)),
        obj("Sun", [comp("Light", type=0, color=[1, 0.95, 0.85, 1], intensity=1.6)],
            rotation=(45, -75, 0)),
        shape("Floor", "plane", "Lanes", (0, 0, 4), scale=(2, 1, 2)),
        shape("Crate", "box", "Yellow", (-2.5, 0.75, 1), (0, 20, 0), (1.5, 1.5, 1.5), oid="crate"),
        shape("Pillar", "cylinder", "Blue", (3, 1, 3)),
        shape("Ball", "sphere", "Red", (0.5, 0.6, -0.5), scale=(1.2, 1.2, 1.2)),
        shape("Worker", "capsule", "Green", (-0.8, 1, 4)),
        shape("Ramp", "Ramp", "Grey", (2.4, 0, -0.2), (0, -30, 0)),
        shape("Belt", "box", "Belt", (0, 0.3, 7), scale=(8, 0.2, 1.4)),
        obj("Beacon", [comp("Light", type=1, color=[1, 0.2, 0.1, 1], intensity=3, range=4),
                       comp("LensFlare", color=[1, 0.4, 0.2, 1], brightness=0.6)],
            position=(3, 2.4, 3)),
        obj("Spot", [comp("Light", type=2, color=[0.3, 0.6, 1, 1], intensity=4, range=8,
                          spotAngle=40)],
            position=(-3, 4, 5), rotation=(80, 0, 0)),
        obj("Sign", [comp("SpriteRenderer", sprite="Knob", color=[1, 0.9, 0.2, 1])],
            position=(-1.8, 2.6, 2), scale=(1.5, 1.5, 1.5)),
        shape("Glass", "box", "Glass", (-1.2, 0.5, -1.8), scale=(0.8, 1, 0.8)),
    ]
    knob_ui = obj("Knob", [rect(position=(0, 0), size=(60, 60)),
                           comp("Image", sprite="Knob", color=[0.2, 0.8, 0.3, 1])])
    canvas = obj("Canvas", [comp("Canvas", referenceResolution=[1920, 1080])], children=[
        obj("Title", [rect((0.5, 1), (0, -70), (900, 100)),
                      comp("Text", text="Factory fixture", fontSize=56, color=[0.1, 0.1, 0.12, 1],
                           align=1)]),
        obj("Pause", [rect((1, 1), (-110, -80), (160, 110)),
                      comp("Image", color=[0.95, 0.6, 0.1, 1]), comp("Button")], oid="pause",
            children=[obj("Label", [rect(size=(160, 110)),
                                    comp("Text", text="Pause", fontSize=36, color=[1, 1, 1, 1],
                                         align=1)])]),
        obj("Disabled", [rect((1, 1), (-110, -210), (160, 110)),
                         comp("Image", color=[0.95, 0.6, 0.1, 1]),
                         comp("Button", interactable=False)]),
        obj("Sound", [rect((0, 1), (80, -80), (80, 80)), comp("Image", color=[0.2, 0.7, 1, 1]),
                      comp("Toggle", isOn=True, graphic="#check")],
            children=[obj("Check", [rect(size=(40, 40)), comp("Image", color=[1, 1, 1, 1])],
                          oid="check")]),
        obj("Music", [rect((0, 1), (180, -80), (80, 80)), comp("Image", color=[0.2, 0.7, 1, 1]),
                      comp("Toggle", isOn=False)]),
        obj("Volume", [rect((0, 1), (420, -80), (320, 60)), comp("Slider", value=0.7)]),
        obj("Stick", [rect((0, 0), (240, 240), (300, 300)),
                      comp("Image", color=[1, 1, 1, 0.3], cornerRadius=150),
                      comp("Joystick", radius=100)]),
        obj("Faded", [rect((1, 0), (-250, 150), (400, 200)),
                      comp("Image", color=[0.1, 0.1, 0.15, 1]), comp("FadeGroup", alpha=0.5)],
            children=[knob_ui]),
    ])
    return {"format": 1, "name": "Factory", "objects": world + [canvas]}


def main():
    for d in ("materials", "textures", "meshes", "sprites"):
        os.makedirs(os.path.join(OUT, d), exist_ok=True)
    png(os.path.join(OUT, "textures", "belt.png"), 32, 32, belt)
    png(os.path.join(OUT, "textures", "lanes.png"), 64, 64, lanes)
    png(os.path.join(OUT, "textures", "knob.png"), 64, 64, knob)
    ramp_gltf(os.path.join(OUT, "meshes", "Ramp.gltf"))
    with open(os.path.join(OUT, "meshes", "Ramp.mesh.json"), "w") as f:
        json.dump({"bounds": {"center": [0, 0.5, 0], "size": [2, 1, 2]}}, f)
    material("Lanes", (1, 1, 1, 1), mainTexture="lanes.png", textureScale=[4, 4])
    material("Yellow", (1, 0.78, 0.1, 1))
    material("Blue", (0.2, 0.45, 0.85, 1))
    material("Red", (0.85, 0.15, 0.12, 1))
    material("Green", (0.25, 0.7, 0.3, 1))
    material("Grey", (0.6, 0.62, 0.66, 1))
    material("Glass", (0.6, 0.85, 1, 0.45))
    material("Belt", (1, 1, 1, 1), mainTexture="belt.png", textureScale=[4, 1],
             textureOffset=[0.25, 0])
    with open(os.path.join(OUT, "sprites", "sprites.json"), "w") as f:
        json.dump({"format": 1, "sprites": {
            "White": {"width": 4, "height": 4, "pixelsPerUnit": 100},
            "Knob": {"width": 64, "height": 64, "pixelsPerUnit": 64, "texture": "knob.png"}}},
            f, indent=1)
    with open(os.path.join(OUT, "Factory.scene.json"), "w") as f:
        json.dump(scene(), f, indent=1)


if __name__ == "__main__":
    main()
