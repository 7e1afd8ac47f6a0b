#!/usr/bin/env python3
"""Writes the far-away look of every island of the archipelago:

    python3 tools/worldgen/island_silhouettes.py   (from the repository root; after archipelago_terrain.py)

For each island of assets/Terrain/Archipelago.layout.json it reads the island's terrain file and writes
assets/Terrain/<Island>.silhouette.mesh.json, one vertex-coloured mesh in the terrain grid's own frame:
the ground at twice the cell size (the cells under the sea left out) coloured as the game colours it
(sand, grass, cliff), and every structure the game keeps in view from afar (its "Landmarks" layer:
walls, towers, gates, the keep, the palace, the granary, houses and halls with their roofs, ships with
their sails, the wreck) as one to three boxes or pyramids in its own colours. Palms, rocks, docks,
huts and barricades are left out: the cameras stop drawing them 150 m away, well inside the distance
the silhouette takes over at. IslandTerrain draws it instead of the island beyond its
`silhouetteDistance`.
Same terrain files, same bytes."""
import json
import math
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TERRAIN = os.path.join(ROOT, "assets", "Terrain")
STEP = 2  # terrain samples per silhouette cell


def rgb(r, g, b):
    return (r / 255.0, g / 255.0, b / 255.0)


# The game's own colours (player/IslandTerrain.cpp, player/world/IslandStructures.cpp).
SAND, GRASS, CLIFF = rgb(226, 201, 146), rgb(104, 150, 70), rgb(128, 116, 102)
STONE, DARK_STONE = rgb(176, 164, 140), rgb(132, 122, 108)
WOOD, DARK_WOOD = rgb(150, 108, 66), rgb(92, 64, 44)
WHITEWASH, RED_TILE, BONE, THATCH = rgb(236, 228, 210), rgb(178, 74, 52), rgb(214, 206, 184), rgb(196, 168, 96)
SAIL, GOLD = rgb(222, 214, 190), rgb(214, 176, 72)


class MeshOut:
    def __init__(self):
        self.v, self.n, self.c, self.t = [], [], [], []

    def vertex(self, p, n, c):
        self.v.append(p)
        self.n.append(n)
        self.c.append(c)
        return len(self.v) - 1

    def quad(self, corners, normal, colour):
        # corners a, b, c, d go round the face so that cross(b - a, c - a) points outward: the
        # engine's front faces (clockwise on screen in its left-handed frame).
        i = [self.vertex(p, normal, colour) for p in corners]
        self.t += [i[0], i[1], i[2], i[0], i[2], i[3]]

    def doc(self):
        def flat(rows, digits):
            return [round(x, digits) + 0.0 for row in rows for x in row]
        return {"name": "Silhouette", "vertices": flat(self.v, 2), "normals": flat(self.n, 3),
                "colors": [round(x, 3) for c in self.c for x in (c[0], c[1], c[2], 1.0)], "triangles": self.t}


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def normalised(a):
    length = math.sqrt(sum(x * x for x in a)) or 1.0
    return tuple(x / length for x in a)


class Placement:
    """A prop's frame: yaw about +Y (0 faces +Z), uniform scale, position in the island's frame."""

    def __init__(self, prop):
        self.at = prop["position"]
        self.scale = prop.get("scale", 1.0)
        yaw = math.radians(prop.get("yaw", 0.0))
        self.cos, self.sin = math.cos(yaw), math.sin(yaw)

    def point(self, p):
        x, y, z = (v * self.scale for v in p)
        return (self.at[0] + x * self.cos + z * self.sin, self.at[1] + y, self.at[2] - x * self.sin + z * self.cos)

    def direction(self, d):
        return (d[0] * self.cos + d[2] * self.sin, d[1], -d[0] * self.sin + d[2] * self.cos)


def box(mesh, frame, centre, size, colour):
    hx, hy, hz = (s * 0.5 for s in size)
    cx, cy, cz = centre
    # (normal, u, v) with cross(u, v) = normal
    for n, u, v in (((1, 0, 0), (0, 1, 0), (0, 0, 1)), ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
                    ((0, 1, 0), (0, 0, 1), (1, 0, 0)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
                    ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (0, 1, 0), (1, 0, 0))):
        h = (hx, hy, hz)
        c = tuple(centre[k] + n[k] * h[k] for k in range(3))
        du = tuple(u[k] * h[k] for k in range(3))
        dv = tuple(v[k] * h[k] for k in range(3))
        corners = [tuple(c[k] + su * du[k] + sv * dv[k] for k in range(3))
                   for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
        mesh.quad([frame.point(p) for p in corners], frame.direction(n), colour)


def pyramid(mesh, frame, centre, half, height, colour):
    """A four-sided roof: its base square (half side `half`) at `centre`, its apex `height` above."""
    cx, cy, cz = centre
    apex = frame.point((cx, cy + height, cz))
    base = [(cx - half, cy, cz - half), (cx + half, cy, cz - half), (cx + half, cy, cz + half), (cx - half, cy, cz + half)]
    for k in range(4):
        a, b = frame.point(base[k]), frame.point(base[(k + 1) % 4])
        n = normalised(cross((b[0] - a[0], b[1] - a[1], b[2] - a[2]), (apex[0] - a[0], apex[1] - a[1], apex[2] - a[2])))
        # the side faces outward with (a, b, apex) ordered so that cross(b - a, apex - a) points out
        if n[0] * (a[0] + b[0] - 2 * apex[0]) + n[2] * (a[2] + b[2] - 2 * apex[2]) < 0:
            a, b, n = b, a, tuple(-x for x in n)
        i = [mesh.vertex(p, n, colour) for p in (a, b, apex)]
        mesh.t += i


def size_or(prop, fallback):
    s = prop.get("size", [0, 0, 0])
    return [s[k] if s[k] > 0 else fallback[k] for k in range(3)]


def house(mesh, f, s, walls, roof):
    box(mesh, f, (0, s[1] * 0.5 - 0.5, 0), (s[0], s[1] + 1.0, s[2]), walls)
    pyramid(mesh, f, (0, s[1], 0), max(s[0], s[2]) * 0.6, s[1] * 0.6, roof)


def structure(mesh, prop):
    kind, f = prop["kind"], Placement(prop)
    if kind == "wall":
        s = size_or(prop, [3, 6, 12])
        box(mesh, f, (0, s[1] * 0.5 - 0.5, 0), (s[0], s[1] + 3.0, s[2]), STONE)
    elif kind == "tower":
        s = size_or(prop, [6, 10, 6])
        box(mesh, f, (0, s[1] * 0.5 - 1.0, 0), (s[0] * 0.9, s[1] + 2.0, s[0] * 0.9), STONE)
        box(mesh, f, (0, s[1] + 0.35, 0), (s[0] + 1.2, 1.7, s[0] + 1.2), DARK_STONE)
    elif kind == "gate":
        s = size_or(prop, [6, 7, 3])
        for side in (-1, 1):
            box(mesh, f, (side * (s[0] * 0.5 + 1.5), s[1] * 0.5 - 1.0, 0), (3, s[1] + 2.0, s[2] + 1), STONE)
        box(mesh, f, (0, s[1] - 0.75, 0), (s[0] + 6.0, 1.5, s[2] + 1), DARK_STONE)
        box(mesh, f, (0, s[1] * 0.5 - 0.75, 0), (s[0], s[1] - 1.5, 0.4), DARK_WOOD)
    elif kind == "ship":
        s = size_or(prop, [8, 0, 28])
        box(mesh, f, (0, 0.5, 0), (s[0], 4.0, s[2] + 2.0), DARK_WOOD)
        box(mesh, f, (0, 4.0, -s[2] * 0.5 + 3.0), (s[0] - 1.0, 3.0, 5.0), WOOD)
        for z in (s[2] * 0.22, -s[2] * 0.12):
            box(mesh, f, (0, 11.0, z), (0.5, 17.0, 0.5), WOOD)
            box(mesh, f, (0, 12.0, z + 0.4), (s[0] * 1.1, 7.0, 0.3), SAIL)
    elif kind == "palace":
        s = size_or(prop, [36, 12, 24])
        box(mesh, f, (0, s[1] * 0.5 - 0.5, 0), (s[0], s[1] + 1.0, s[2]), WHITEWASH)
        for side in (-1, 1):
            box(mesh, f, (side * s[0] * 0.62, s[1] * 0.35, -s[2] * 0.1), (s[0] * 0.3, s[1] * 0.7 + 1.0, s[2] * 0.8),
                WHITEWASH)
        box(mesh, f, (0, s[1] + 0.4, 0), (s[0] + 1.0, 0.8, s[2] + 1.0), RED_TILE)
        pyramid(mesh, f, (0, s[1] + 0.8, 0), s[2] * 0.35, s[2] * 0.35, GOLD)
    elif kind == "keep":
        s = size_or(prop, [18, 14, 18])
        box(mesh, f, (0, s[1] * 0.5 - 0.4, 0), (s[0], s[1] + 3.2, s[2]), DARK_STONE)
    elif kind == "granary":
        s = size_or(prop, [10, 8, 10])
        box(mesh, f, (0, s[1] * 0.5 - 0.5, 0), (s[0] * 0.9, s[1] + 1.0, s[0] * 0.9), WOOD)
        pyramid(mesh, f, (0, s[1], 0), s[0] * 0.65, 3.0, THATCH)
    elif kind == "house":
        house(mesh, f, size_or(prop, [6, 3.5, 7]), WOOD, THATCH)
    elif kind == "townhouse":
        house(mesh, f, size_or(prop, [8, 6, 9]), WHITEWASH, RED_TILE)
    elif kind == "boneHouse":
        house(mesh, f, size_or(prop, [7, 4.5, 8]), BONE, DARK_WOOD)
    elif kind == "hall":
        house(mesh, f, size_or(prop, [16, 7, 22]), DARK_WOOD, THATCH)
    elif kind == "wreck":
        box(mesh, f, (0, 1.2, 0), (4.2, 2.6, 17), DARK_WOOD)
        box(mesh, f, (1.4, 7.0, -1), (3.0, 2.2, 0.3), SAIL)
    # palms, rocks, docks, huts, barricades and crates are never drawn this far away


def ground(mesh, terrain):
    res, size, sea = terrain["resolution"], terrain["size"], terrain["seaLevel"]
    heights = [h / 65535.0 for h in terrain["heights"]]
    cell = size[0] / (res - 1)
    sand, rock = (sea + 1.5) / size[1], 0.45

    def h01(x, z):
        x, z = min(max(x, 0), res - 1), min(max(z, 0), res - 1)
        return heights[z * res + x]

    def colour(h):
        if h < sand:
            return SAND
        if h > rock:
            return CLIFF
        t = min(1.0, max(0.0, (h - (rock - 0.12)) / 0.12))
        return tuple(GRASS[k] + (CLIFF[k] - GRASS[k]) * t for k in range(3))

    samples = list(range(0, res, STEP))
    if samples[-1] != res - 1:
        samples.append(res - 1)
    index = {}

    def at(x, z):
        # vertices are made for the cells kept only
        if (x, z) not in index:
            h = h01(x, z)
            dx = (h01(x + STEP, z) - h01(x - STEP, z)) * size[1]
            dz = (h01(x, z + STEP) - h01(x, z - STEP)) * size[1]
            n = normalised((-dx, 2 * STEP * cell, -dz))
            index[(x, z)] = mesh.vertex((x * cell, h * size[1], z * cell), n, colour(h))
        return index[(x, z)]

    hidden = (sea - 1.0) / size[1]
    for zi in range(len(samples) - 1):
        for xi in range(len(samples) - 1):
            x0, x1, z0, z1 = samples[xi], samples[xi + 1], samples[zi], samples[zi + 1]
            if all(h01(x, z) < hidden for x in (x0, x1) for z in (z0, z1)):
                continue
            i0, i1, i2, i3 = at(x0, z0), at(x0, z1), at(x1, z1), at(x1, z0)
            mesh.t += [i0, i1, i2, i0, i2, i3]


def silhouette(terrain):
    mesh = MeshOut()
    ground(mesh, terrain)
    for prop in terrain.get("props", []):
        structure(mesh, prop)
    return mesh.doc()


def main():
    layout = json.load(open(os.path.join(TERRAIN, "Archipelago.layout.json")))
    for island in layout["islands"]:
        terrain = json.load(open(os.path.join(ROOT, "assets", island["terrainFile"])))
        doc = silhouette(terrain)
        path = os.path.join(TERRAIN, island["name"] + ".silhouette.mesh.json")
        with open(path, "w") as f:
            json.dump(doc, f, separators=(",", ":"))
            f.write("\n")
        print("worldgen: %s: %d vertices, %d triangles" % (os.path.relpath(path, ROOT), len(doc["vertices"]) // 3,
                                                          len(doc["triangles"]) // 3))


if __name__ == "__main__":
    main()
