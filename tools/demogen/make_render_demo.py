#!/usr/bin/env python3
"""Writes the render demo: assets/Scenes/RenderDemo.scene.json, its terrain mesh and materials.

Deterministic (fixed seed), so running it again gives the same files. Usage:
    python3 tools/demogen/make_render_demo.py [--assets DIR]
"""
import argparse
import json
import math
import os
import random
import struct
import zlib

SEED = 20261223
GRID = 81            # terrain samples per side
SIZE = 200.0         # terrain width and depth in metres, centred on the origin
ASSET_DIR = "Scenes/RenderDemo"   # terrain mesh and materials, relative to assets/

# Scene layers (assets/ProjectSettings.json)
LAYER = {"Water": 4, "UI": 5, "Environment": 11, "Minimap": 15, "Props": 16, "Vegetation": 18, "Effects": 19}


def mask(*names):
    return sum(1 << LAYER[n] for n in names)


# ---------------------------------------------------------------- terrain
def island_height(x, z):
    """World height of the island at (x, z); the sea is at 0."""
    r = math.hypot(x * 1.0, z * 1.25)
    base = 9.0 * math.exp(-(r / 55.0) ** 2) - 3.0            # one broad dome sinking under the sea
    hill = 11.0 * math.exp(-(((x + 28) ** 2 + (z - 30) ** 2) / 420.0))   # a hill behind the beach
    ridge = 2.5 * math.sin(x * 0.11) * math.cos(z * 0.09)
    return base + hill + ridge * max(0.0, min(1.0, base / 4.0))


def terrain_color(h, slope):
    if h < 0.4:
        return (0.80, 0.68, 0.46)   # wet sand under and at the waterline
    if h < 2.6:
        return (0.96, 0.84, 0.58)   # warm beach sand
    if slope > 0.55 or h > 13.0:
        return (0.52, 0.49, 0.44)   # rock
    t = min(1.0, (h - 2.6) / 1.2)
    grass = (0.38, 0.58, 0.24)
    sand = (0.96, 0.84, 0.58)
    return tuple(sand[i] + (grass[i] - sand[i]) * t for i in range(3))


def terrain_mesh():
    step = SIZE / (GRID - 1)
    verts, colors, tris = [], [], []
    for iz in range(GRID):
        for ix in range(GRID):
            x, z = -SIZE / 2 + ix * step, -SIZE / 2 + iz * step
            h = island_height(x, z)
            dx = island_height(x + 1, z) - island_height(x - 1, z)
            dz = island_height(x, z + 1) - island_height(x, z - 1)
            slope = math.hypot(dx, dz) / 2.0
            verts += [round(x, 2), round(h, 3), round(z, 2)]
            colors += [round(c, 3) for c in terrain_color(h, slope)] + [1]
    for iz in range(GRID - 1):
        for ix in range(GRID - 1):
            a = iz * GRID + ix
            b, c, d = a + GRID, a + 1, a + GRID + 1
            # clockwise seen from above (front faces are clockwise)
            tris += [a, b, c, c, b, d]
    return {"vertices": verts, "colors": colors, "triangles": tris}


# ---------------------------------------------------------------- HUD pictures
# Scene files load an Image's sprite as a whole picture, so the few sheet sprites the HUD
# needs are cut out into pictures of their own (8-bit RGBA, non-interlaced sheets).
HUD_SPRITES = {"GorlundIcons": ["Coin", "Clock"], "GorlundMinimapIcons": ["Player"],
               "GorlundOptions": ["CheckboxOn", "CheckboxOff", "SliderHandle"]}


def read_png(path):
    data = open(path, "rb").read()
    w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", data[16:29])
    if depth != 8 or ctype != 6 or interlace:
        raise ValueError(f"{path}: only 8-bit RGBA non-interlaced pictures are handled")
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        if kind == b"IDAT":
            idat += data[pos + 8:pos + 8 + n]
        pos += 12 + n
    raw, stride, rows, prev = zlib.decompress(idat), w * 4, [], bytearray(w * 4)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, rows


def write_png(path, w, h, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(r) for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def cut_hud_sprites(assets, out):
    for sheet, names in HUD_SPRITES.items():
        base = os.path.join(assets, "Resources", "Sprites", sheet)
        rects = {r["name"]: r for r in json.load(open(base + ".json"))["sprites"]}
        _, _, rows = read_png(base + ".png")
        for name in names:
            r = rects[name]
            crop = [row[r["x"] * 4:(r["x"] + r["w"]) * 4] for row in rows[r["y"]:r["y"] + r["h"]]]
            write_png(os.path.join(out, name + ".png"), r["w"], r["h"], crop)


# ---------------------------------------------------------------- scene helpers
class Ids:
    def __init__(self):
        self.next = 1

    def __call__(self):
        self.next += 1
        return self.next - 1


ids = Ids()


def obj(name, position=(0, 0, 0), rotation=None, scale=None, layer=None, components=(), children=(), **extra):
    o = {"name": name, "position": [round(v, 3) for v in position]}
    if rotation is not None:
        o["rotation"] = [round(v, 2) for v in rotation]
    if scale is not None:
        o["scale"] = [round(v, 3) for v in scale]
    if layer is not None:
        o["layer"] = layer
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    o.update(extra)
    return o


def mesh(primitive, material=None, color=None, shading=None):
    fields = {}
    if material:
        fields["material"] = f"{ASSET_DIR}/{material}"
    if color is not None:
        fields["color"] = list(color)
    if shading:
        fields["shading"] = shading
    return [{"type": "MeshFilter", "fields": {"mesh": primitive}}, {"type": "MeshRenderer", "fields": fields}]


MATERIALS = {
    "Terrain": {"shader": "Lit", "color": [1, 1, 1, 1]},
    "Sea": {"shader": "Transparent", "color": [0.0, 0.42, 0.78, 0.85]},
    "Crate": {"shader": "Lit", "color": [0.62, 0.42, 0.22, 1]},
    "CrateDark": {"shader": "Lit", "color": [0.45, 0.30, 0.16, 1]},
    "Rock": {"shader": "Lit", "color": [0.50, 0.48, 0.45, 1]},
    "Trunk": {"shader": "Lit", "color": [0.55, 0.40, 0.25, 1]},
    "Leaves": {"shader": "Lit", "color": [0.20, 0.55, 0.18, 1]},
    "Coconut": {"shader": "Lit", "color": [0.35, 0.24, 0.12, 1]},
    "Barrel": {"shader": "Lit", "color": [0.40, 0.26, 0.14, 1]},
    "Ember": {"shader": "Additive", "color": [1, 1, 1, 1]},
    "Smoke": {"shader": "Transparent", "color": [1, 1, 1, 1]},
    "Gull": {"shader": "Lit", "color": [0.97, 0.97, 0.95, 1]},
    "Marker": {"shader": "Unlit", "color": [1.0, 0.0, 1.0, 1]},
    "Sail": {"shader": "Lit", "color": [0.92, 0.88, 0.78, 1]},
    "Hull": {"shader": "Lit", "color": [0.30, 0.18, 0.10, 1]},
}


def on_land(rng, min_h, max_h, radius=80, avoid=()):
    for _ in range(400):
        x, z = rng.uniform(-radius, radius), rng.uniform(-radius, radius)
        h = island_height(x, z)
        if min_h <= h <= max_h and all(math.hypot(x - ax, z - az) > ar for ax, az, ar in avoid):
            return x, h, z
    return 0.0, island_height(0, 0), 0.0


def palm(rng, i, x, y, z):
    lean = rng.uniform(-12, 12)
    height = rng.uniform(4.5, 6.5)
    crown = [
        obj("Frond", (0, 0, 0), rotation=(rng.uniform(-8, 8), k * 60 + rng.uniform(-10, 10), 0),
            scale=(3.4, 0.55, 3.4), components=mesh("Cone", "Leaves"))
        for k in range(2)
    ]
    crown += [obj(f"Coconut{k}", (math.cos(k * 2.1) * 0.35, -0.25, math.sin(k * 2.1) * 0.35),
                  scale=(0.4, 0.4, 0.4), components=mesh("Sphere", "Coconut")) for k in range(2)]
    return obj(f"Palm{i}", (x, y - 0.2, z), rotation=(lean, rng.uniform(0, 360), 0), layer="Vegetation", children=[
        obj("Trunk", (0, height / 2, 0), scale=(0.35, height / 2, 0.35), components=mesh("Cylinder", "Trunk")),
        obj("Crown", (0, height, 0), children=crown),
    ])


def props(rng):
    camp = (9.0, 0.0, -33.0)
    keep_clear = [(camp[0], camp[2], 4.0), (-5.0, -40.0, 5.0), (0.0, -60.0, 24.0)]
    roots = []
    for i in range(45):
        x, y, z = on_land(rng, 2.0, 12.0, 75, keep_clear)
        roots.append(palm(rng, i, x, y, z))
    for i in range(70):
        x, y, z = on_land(rng, 0.6, 6.0, 70, keep_clear)
        s = rng.uniform(0.7, 1.3)
        roots.append(obj(f"Crate{i}", (x, y + s / 2 - 0.05, z), rotation=(0, rng.uniform(0, 90), 0),
                         scale=(s, s, s), layer="Props",
                         components=mesh("Cube", "Crate" if i % 3 else "CrateDark")))
    for i in range(40):
        x, y, z = on_land(rng, 0.6, 5.0, 70, keep_clear)
        roots.append(obj(f"Barrel{i}", (x, y + 0.6, z), rotation=(0, rng.uniform(0, 360), 0),
                         scale=(0.55, 0.6, 0.55), layer="Props", components=mesh("Cylinder", "Barrel")))
    for i in range(110):
        x, y, z = on_land(rng, -1.5, 14.0, 85, keep_clear)
        s = rng.uniform(0.5, 2.2)
        roots.append(obj(f"Rock{i}", (x, y + s * 0.15, z), rotation=(rng.uniform(0, 30), rng.uniform(0, 360), 0),
                         scale=(s * rng.uniform(0.9, 1.6), s * rng.uniform(0.5, 0.9), s), layer="Props",
                         components=mesh("Sphere", "Rock")))
    return roots, camp


def campfire(camp):
    x, _, z = camp
    y = island_height(x, z)
    stones = [obj(f"Stone{k}", (math.cos(k * math.pi / 4) * 0.9, 0.1, math.sin(k * math.pi / 4) * 0.9),
                  scale=(0.45, 0.3, 0.4), components=mesh("Sphere", "Rock")) for k in range(8)]
    logs = [obj(f"Log{k}", (0, 0.2, 0), rotation=(90, k * 60, 0), scale=(0.16, 0.6, 0.16),
                components=mesh("Cylinder", "Trunk")) for k in range(3)]
    flames = obj("Flames", (0, 0.3, 0), rotation=(-90, 0, 0), layer="Effects", components=[{
        "type": "ParticleSystem", "fields": {
            "material": f"{ASSET_DIR}/Ember", "rateOverTime": 110, "startLifetime": 1.0, "startSpeed": 2.6,
            "startSize": 1.5, "endSize": 0.15, "startColor": [1.0, 0.5, 0.1, 0.9], "endColor": [0.7, 0.08, 0.0, 0.0],
            "gravityModifier": -0.15, "shapeAngle": 12, "shapeRadius": 0.35, "maxParticles": 300,
            "simulationSpace": "World", "bursts": [{"time": 0, "count": 40}]}}])
    smoke = obj("Smoke", (0, 1.4, 0), rotation=(-90, 0, 0), layer="Effects", components=[{
        "type": "ParticleSystem", "fields": {
            "material": f"{ASSET_DIR}/Smoke", "rateOverTime": 14, "startLifetime": 3.0, "startSpeed": 1.6,
            "startSize": 0.8, "endSize": 2.8, "startColor": [0.45, 0.42, 0.40, 0.55], "endColor": [0.75, 0.75, 0.75, 0.0],
            "gravityModifier": -0.02, "shapeAngle": 8, "shapeRadius": 0.3, "maxParticles": 80,
            "simulationSpace": "World"}}])
    return obj("Campfire", (x, y, z), layer="Props", children=stones + logs + [flames, smoke])


def gull():
    # An animator turns the Orbit pivot once every ORBIT_SECONDS, so the gull's trail draws an arc.
    bird = obj("Gull", (9, 0, 0), rotation=(0, 0, -12), components=mesh("Sphere", "Gull") + [{
        "type": "TrailRenderer", "fields": {
            "time": 3.0, "startWidth": 0.7, "endWidth": 0.0, "minVertexDistance": 0.3,
            "startColor": [1, 1, 1, 1], "endColor": [0.7, 0.85, 1, 0.0]}}],
        scale=(0.6, 0.35, 1.1), children=[
            obj("Wings", (0, 0.2, 0), scale=(4.0, 0.15, 0.8), components=mesh("Cube", "Gull"))])
    return obj("GullCircle", (2, 8, -44), components=[
        {"type": "Animator", "fields": {"controller": f"{ASSET_DIR}/GullCircle", "fireEvents": False}}],
        children=[obj("Orbit", children=[bird])])


ORBIT_SECONDS = 8.0


def gull_controller():
    steps = 8
    keys = [[round(ORBIT_SECONDS * i / steps, 4), 0.0, -360.0 * i / steps, 0.0] for i in range(steps + 1)]
    clip = {"name": "Circle", "length": ORBIT_SECONDS, "loop": True, "frameRate": 30, "interpolation": "linear",
            "tracks": [{"path": "Orbit", "property": "euler", "keys": keys}]}
    return {"clips": [clip], "layers": [{"name": "Base Layer", "stateMachine": {
        "defaultState": "Circle", "states": [{"name": "Circle", "motion": "Circle"}]}}]}


def ship():
    # A small anchored sloop off the beach, for something on the sea.
    return obj("Sloop", (-16, 0.2, -47), rotation=(0, 75, 0), layer="Props", children=[
        obj("Hull", (0, 0.4, 0), scale=(2.4, 1.2, 7.0), components=mesh("Cube", "Hull")),
        obj("Bow", (0, 0.4, 4.2), rotation=(90, 0, 0), scale=(2.4, 1.4, 1.2), components=mesh("Cone", "Hull")),
        obj("Mast", (0, 5, 0), scale=(0.2, 4.5, 0.2), components=mesh("Cylinder", "Trunk")),
        obj("Sail", (0, 5.5, 0.3), scale=(0.1, 5.0, 4.0), components=mesh("Cube", "Sail")),
    ])


# ---------------------------------------------------------------- HUD
def ui(name, anchor_min, anchor_max, pos, size, pivot=(0.5, 0.5), components=(), children=(), oid=None, active=True):
    o = {"name": name, "layer": "UI", "components": [{"type": "RectTransform", "fields": {
        "anchorMin": list(anchor_min), "anchorMax": list(anchor_max), "anchoredPosition": list(pos),
        "sizeDelta": list(size), "pivot": list(pivot)}}] + list(components)}
    if oid is not None:
        o["id"] = oid
    if not active:
        o["active"] = False
    if children:
        o["children"] = list(children)
    return o


# Panels and bars are plain colours (sheet borders cannot reach a scene file's sprite).
PANEL_COLORS = {
    "PanelDark": (0.07, 0.10, 0.14, 0.78), "PanelWood": (0.30, 0.19, 0.10, 0.88),
    "PanelParchment": (0.96, 0.90, 0.74, 1), "ButtonGreen": (0.22, 0.62, 0.30, 1),
    "ButtonBlue": (0.18, 0.42, 0.72, 1), "HealthBarBack": (0.12, 0.05, 0.05, 0.9),
    "HealthBarFill": (0.86, 0.20, 0.16, 1), "SliderBackground": (0.12, 0.08, 0.05, 0.9),
    "SliderFill": (0.98, 0.76, 0.30, 1), "Frame": (0.30, 0.19, 0.10, 1),
}


def image(sprite=None, color=(1, 1, 1, 1), kind="Simple", raycast=False, **fields):
    if sprite:
        name = sprite.split("/")[-1]
        if name in PANEL_COLORS:
            color = tuple(a * b for a, b in zip(color, PANEL_COLORS[name]))
            sprite = None
    f = {"color": [round(c, 3) for c in color], "type": kind, "raycastTarget": raycast}
    if sprite:
        f["sprite"] = f"{ASSET_DIR}/Sprites/" + sprite.split("/")[-1]
    f.update(fields)
    return {"type": "Image", "fields": f}


def text(value, size=30, color=(1.0, 0.96, 0.86, 1), align="MiddleLeft", style="Normal"):
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "color": list(color), "alignment": align,
                                       "fontStyle": style, "raycastTarget": False}}


def stretch(name, components, pad=(0, 0, 0, 0), children=(), oid=None):
    """Fills the parent with padding left, bottom, right, top."""
    l, b, r, t = pad
    return ui(name, (0, 0), (1, 1), ((l - r) / 2, (b - t) / 2), (-(l + r), -(b + t)), components=components,
              children=children, oid=oid)


def hud():
    ID = {k: ids() for k in ("health", "slider", "sliderFill", "sliderHandle", "toggleMark", "inputText",
                             "inputPlaceholder", "caption", "template", "status")}
    top_left = ((0, 1), (0, 1))
    panel = ui("StatusPanel", *top_left, (30, -30), (560, 250), pivot=(0, 1),
               components=[image("GorlundInterface/PanelDark", (1, 1, 1, 0.92), "Sliced")], children=[
        ui("Title", (0, 1), (1, 1), (0, -22), (-48, 60), pivot=(0.5, 1),
           components=[text("Saltmarrow — Wreck Isle", 38, (1.0, 0.86, 0.45, 1), style="Bold")]),
        ui("HealthLabel", (0, 1), (0, 1), (24, -100), (120, 40), pivot=(0, 0.5), components=[text("Health", 28)]),
        ui("HealthBack", (0, 1), (0, 1), (150, -100), (370, 36), pivot=(0, 0.5),
           components=[image("GorlundInterface/HealthBarBack", kind="Sliced")], children=[
            stretch("HealthFill", [image("GorlundInterface/HealthBarFill", kind="Filled", fillMethod="Horizontal",
                                         fillAmount=0.72)], pad=(4, 4, 4, 4), oid=ID["health"])]),
        ui("CoinIcon", (0, 1), (0, 1), (24, -165), (56, 56), pivot=(0, 0.5),
           components=[image("GorlundIcons/Coin", preserveAspect=True)]),
        ui("Coins", (0, 1), (0, 1), (92, -165), (200, 50), pivot=(0, 0.5), components=[text("1,250", 34, style="Bold")]),
        ui("ReloadIcon", (0, 1), (0, 1), (330, -165), (60, 60), pivot=(0, 0.5),
           components=[image("GorlundIcons/Clock", (1, 1, 1, 0.35))], children=[
            stretch("ReloadFill", [image("GorlundIcons/Clock", kind="Filled", fillMethod="Radial360", fillAmount=0.65)])]),
        ui("Reload", (0, 1), (0, 1), (400, -165), (140, 50), pivot=(0, 0.5), components=[text("Reload", 26)]),
        ui("Status", (0, 0), (1, 0), (0, 14), (-48, 36), pivot=(0.5, 0), oid=ID["status"],
           components=[text("Fire at will!", 24, (0.8, 0.9, 1.0, 1))]),
    ])

    # The minimap: a camera renders the island from above into the corner; the raw image and frame sit on it.
    minimap = ui("Minimap", (1, 1), (1, 1), (-30, -30), (310, 310), pivot=(1, 1), children=[
        stretch("MinimapPicture", [{"type": "RawImage", "fields": {"color": [0.85, 0.95, 1.0, 0.12],
                                                                   "raycastTarget": False}}], pad=(12, 12, 12, 12)),
        ui("FrameTop", (0, 1), (1, 1), (0, 0), (0, 12), pivot=(0.5, 1), components=[image("GorlundInterface/Frame")]),
        ui("FrameBottom", (0, 0), (1, 0), (0, 0), (0, 12), pivot=(0.5, 0), components=[image("GorlundInterface/Frame")]),
        ui("FrameLeft", (0, 0), (0, 1), (0, 0), (12, 0), pivot=(0, 0.5), components=[image("GorlundInterface/Frame")]),
        ui("FrameRight", (1, 0), (1, 1), (0, 0), (12, 0), pivot=(1, 0.5), components=[image("GorlundInterface/Frame")]),
        ui("North", (0.5, 1), (0.5, 1), (0, -40), (60, 44), components=[text("N", 30, align="MiddleCenter", style="Bold")]),
        ui("PlayerDot", (0.5, 0.5), (0.5, 0.5), (0, 0), (34, 34), components=[image("GorlundMinimapIcons/Player")]),
    ])

    controls = ui("Controls", (1, 0), (1, 0), (-30, 30), (560, 560), pivot=(1, 0),
                  components=[image("GorlundInterface/PanelWood", (1, 1, 1, 0.95), "Sliced")], children=[
        ui("Heading", (0, 1), (1, 1), (0, -20), (-48, 50), pivot=(0.5, 1),
           components=[text("Options", 34, align="MiddleCenter", style="Bold")]),
        ui("VolumeLabel", (0, 1), (0, 1), (30, -105), (160, 40), pivot=(0, 0.5), components=[text("Volume", 28)]),
        ui("Volume", (0, 1), (0, 1), (200, -105), (320, 30), pivot=(0, 0.5), oid=ID["slider"],
           components=[image("GorlundOptions/SliderBackground", kind="Sliced", raycast=True),
                       {"type": "Slider", "fields": {"fillRect": {"ref": ID["sliderFill"]},
                                                     "handleRect": {"ref": ID["sliderHandle"]}, "value": 0.6}}],
           children=[
            stretch("FillArea", [], pad=(6, 4, 6, 4), children=[
                ui("Fill", (0, 0), (0.6, 1), (0, 0), (0, 0), oid=ID["sliderFill"],
                   components=[image("GorlundOptions/SliderFill", kind="Sliced")])]),
            stretch("HandleArea", [], pad=(10, 0, 10, 0), children=[
                ui("Handle", (0.6, 0), (0.6, 1), (0, 0), (44, 14), oid=ID["sliderHandle"],
                   components=[image("GorlundOptions/SliderHandle", raycast=True)])])]),
        ui("Fog", (0, 1), (0, 1), (30, -175), (300, 50), pivot=(0, 0.5),
           components=[{"type": "Toggle", "fields": {"graphic": {"ref": ID["toggleMark"]}, "isOn": True}}], children=[
            ui("Box", (0, 0.5), (0, 0.5), (24, 0), (46, 46), components=[image("GorlundOptions/CheckboxOff", raycast=True)],
               children=[stretch("Checkmark", [image("GorlundOptions/CheckboxOn")], oid=ID["toggleMark"])]),
            ui("Label", (0, 0.5), (0, 0.5), (64, 0), (220, 44), pivot=(0, 0.5), components=[text("Sea fog", 28)])]),
        ui("NameLabel", (0, 1), (0, 1), (30, -250), (160, 40), pivot=(0, 0.5), components=[text("Captain", 28)]),
        ui("CaptainName", (0, 1), (0, 1), (200, -250), (320, 56), pivot=(0, 0.5),
           components=[image("GorlundInterface/PanelParchment", kind="Sliced", raycast=True),
                       {"type": "InputField", "fields": {"textComponent": {"ref": ID["inputText"]},
                                                         "placeholder": {"ref": ID["inputPlaceholder"]},
                                                         "characterLimit": 20, "text": "Mara Quill"}}],
           children=[
            stretch("Placeholder", [text("Your name...", 26, (0.45, 0.38, 0.3, 0.7), style="Italic")],
                    pad=(16, 4, 16, 4), oid=ID["inputPlaceholder"]),
            stretch("Text", [text("", 26, (0.2, 0.13, 0.07, 1))], pad=(16, 4, 16, 4), oid=ID["inputText"])]),
        ui("QualityLabel", (0, 1), (0, 1), (30, -325), (160, 40), pivot=(0, 0.5), components=[text("Quality", 28)]),
        ui("Quality", (0, 1), (0, 1), (200, -325), (320, 56), pivot=(0, 0.5),
           components=[image("GorlundInterface/ButtonBlue", kind="Sliced", raycast=True),
                       {"type": "Dropdown", "fields": {"captionText": {"ref": ID["caption"]},
                                                       "template": {"ref": ID["template"]},
                                                       "options": [{"text": "Low"}, {"text": "Medium"}, {"text": "High"}],
                                                       "value": 2}}],
           children=[
            stretch("Caption", [text("High", 26, align="MiddleCenter")], pad=(16, 4, 40, 4), oid=ID["caption"]),
            ui("Arrow", (1, 0.5), (1, 0.5), (-24, 0), (26, 26), components=[text("v", 26, align="MiddleCenter")]),
            ui("Template", (0, 0), (1, 0), (0, -4), (0, 200), pivot=(0.5, 1), oid=ID["template"], active=False,
               components=[image("GorlundInterface/PanelDark", kind="Sliced")])]),
        ui("Fire", (0.5, 0), (0.5, 0), (0, 40), (360, 110), pivot=(0.5, 0),
           components=[image("GorlundInterface/ButtonGreen", kind="Sliced", raycast=True),
                       {"type": "Button", "fields": {"onClick": [
                           {"target": {"ref": ID["slider"]}, "operation": "SetValue", "mode": "Float",
                            "floatArgument": 1.0}]}}],
           children=[stretch("Label", [text("Full volume", 36, align="MiddleCenter", style="Bold")])]),
        ui("Hint", (0, 0), (1, 0), (0, 160), (-40, 36), pivot=(0.5, 0),
           components=[text("Tap to test the widgets", 22, (1.0, 0.95, 0.8, 0.8), align="MiddleCenter")]),
    ])
    return [obj("EventSystem", components=[{"type": "PointerEventSystem"}]),
            obj("HUD", layer="UI", components=[
                {"type": "Canvas", "fields": {"sortingOrder": 0}},
                {"type": "CanvasScaler", "fields": {"referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}},
                {"type": "GraphicRaycaster"}], children=[panel, minimap, controls])]


# ---------------------------------------------------------------- scene
def scene():
    rng = random.Random(SEED)
    sky = [0.62, 0.80, 0.93, 1]
    world_mask = mask("Environment", "Water", "Props", "Vegetation", "Effects") | 1
    map_mask = mask("Environment", "Water", "Props", "Vegetation")
    prop_roots, camp = props(rng)
    objects = [
        obj("Main Camera", (0, 5, -68), rotation=(6, 0, 0), tag="MainCamera", components=[
            {"type": "Camera", "fields": {"fieldOfView": 55, "nearClipPlane": 0.3, "farClipPlane": 400,
                                          "clearFlags": "SolidColor", "backgroundColor": sky,
                                          "cullingMask": world_mask}},
            {"type": "AudioListener"}]),
        # Renders the island from above into a texture (what a minimap image shows)...
        obj("MinimapCamera", (0, 120, 0), rotation=(90, 0, 0), components=[
            {"type": "Camera", "fields": {"orthographic": True, "orthographicSize": 85, "farClipPlane": 300,
                                          "clearFlags": "SolidColor", "backgroundColor": [0.02, 0.30, 0.50, 1],
                                          "cullingMask": map_mask, "depth": -1,
                                          "targetTexture": {"width": 256, "height": 256}}}]),
        # ...and the same view straight into the HUD's minimap corner.
        obj("MinimapView", (0, 120, 0), rotation=(90, 0, 0), components=[
            {"type": "Camera", "fields": {"orthographic": True, "orthographicSize": 85, "farClipPlane": 300,
                                          "clearFlags": "SolidColor", "backgroundColor": [0.02, 0.30, 0.50, 1],
                                          "cullingMask": map_mask, "depth": 1,
                                          "rect": [0.82917, 0.69630, 0.14896, 0.26481]}}]),
        obj("Sun", (0, 50, 0), rotation=(42, -35, 0), components=[
            {"type": "Light", "fields": {"color": [1.0, 0.93, 0.80, 1], "intensity": 1.15}}]),
        obj("Environment", components=[
            {"type": "RenderEnvironment", "fields": {"ambientLight": [0.42, 0.45, 0.52, 1], "fog": True,
                                                     "fogMode": "Linear", "fogColor": sky,
                                                     "fogStartDistance": 45, "fogEndDistance": 260}}]),
        obj("Terrain", layer="Environment", tag="Ground",
            components=mesh(f"{ASSET_DIR}/Terrain", "Terrain")),
        obj("Sea", (0, 0, 0), scale=(60, 1, 60), layer="Water", tag="Water", components=mesh("Plane", "Sea")),
        # A pure magenta unlit post the end-to-end test looks for in the screenshot.
        obj("Marker", (-5, island_height(-5, -40) + 1.0, -40), scale=(0.6, 1.0, 0.6), layer="Props",
            components=mesh("Cube", "Marker")),
        campfire(camp),
        gull(),
        ship(),
        obj("Props", components=[{"type": "StaticBatchRoot"}], children=prop_roots),
    ]
    return {"objects": objects + hud()}


def count_renderers(o):
    n = sum(1 for c in o.get("components", []) if c["type"] in ("MeshRenderer", "ParticleSystem", "TrailRenderer"))
    return n + sum(count_renderers(ch) for ch in o.get("children", []))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", default=os.path.normpath(os.path.join(here, "..", "..", "assets")))
    args = ap.parse_args()
    out = os.path.join(args.assets, ASSET_DIR)
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "Terrain.mesh.json"), "w") as f:
        json.dump(terrain_mesh(), f, separators=(",", ":"))
    os.makedirs(os.path.join(out, "Sprites"), exist_ok=True)
    cut_hud_sprites(args.assets, os.path.join(out, "Sprites"))
    with open(os.path.join(out, "GullCircle.controller.json"), "w") as f:
        json.dump(gull_controller(), f, indent=1)
        f.write("\n")
    for name, m in MATERIALS.items():
        with open(os.path.join(out, name + ".material.json"), "w") as f:
            json.dump(m, f)
            f.write("\n")
    doc = scene()
    with open(os.path.join(args.assets, "Scenes", "RenderDemo.scene.json"), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    print("renderers:", sum(count_renderers(o) for o in doc["objects"]))


if __name__ == "__main__":
    main()
