#!/usr/bin/env python3
"""Builds the archipelago's island terrains from its layout and a seed:

    python3 tools/worldgen/archipelago_terrain.py   (from the repository root)

Reads assets/Terrain/Archipelago.layout.json and writes, for every island but
Wreck Isle (made by islandgen), assets/Terrain/<Island>.terrain.json: the height
grid shaped to every landmark's ground height (flat pads, hills, the walled
rings), and the props each island needs (walls and towers with walkable tops,
gates, docks, ships, houses, the granary, the hall, the palace, the keep,
barricades, palms and rocks). Also writes the British ship's deck, the terrain
of mission 17. Same layout and seed, same files, byte for byte."""
import json
import math
import os
import random

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
TERRAIN = os.path.join(ROOT, "assets", "Terrain")
PREFABS = os.path.join(ROOT, "assets", "Resources", "Prefabs", "World")
LAYOUT = os.path.join(TERRAIN, "Archipelago.layout.json")

MAX_HEIGHT = 60.0       # the grid's height range
CELL = 4.0              # metres between samples
SEABED = 0.6
BEACH = 4.7
AFLOAT = {"boat", "ship"}
HOUSES = {"BoneCity": "boneHouse", "Haven": "house", "PortRoyal": "townhouse"}


def smoothstep(a, b, x):
    if b == a:
        return 1.0 if x >= b else 0.0
    t = min(1.0, max(0.0, (x - a) / (b - a)))
    return t * t * (3.0 - 2.0 * t)


def lerp(a, b, t):
    return a + (b - a) * t


class Noise:
    """Smooth value noise on a 1-unit lattice, seeded."""

    def __init__(self, seed):
        rng = random.Random(seed)
        self.table = [rng.random() for _ in range(256)]
        self.perm = list(range(256))
        rng.shuffle(self.perm)

    def lattice(self, i, j):
        return self.table[self.perm[(self.perm[i & 255] + j) & 255]]

    def __call__(self, x, z):
        i, j = math.floor(x), math.floor(z)
        tx, tz = smoothstep(0, 1, x - i), smoothstep(0, 1, z - j)
        a = lerp(self.lattice(i, j), self.lattice(i + 1, j), tx)
        b = lerp(self.lattice(i, j + 1), self.lattice(i + 1, j + 1), tx)
        return lerp(a, b, tz) * 2.0 - 1.0


class IslandShape:
    def __init__(self, island, sea_level):
        self.island = island
        self.sea_level = sea_level
        self.cx, _, self.cz = island["centre"]
        self.radius = island["radius"]
        self.plateau = island["plateauHeight"]
        self.noise = Noise(island["seed"])
        rng = random.Random(island["seed"] * 31 + 7)
        self.phase = [rng.uniform(0, math.tau) for _ in range(3)]
        self.marks = island["landmarks"]

    def coast(self, angle):
        p = self.phase
        return self.radius * (1.0 + 0.06 * math.sin(3 * angle + p[0]) + 0.04 * math.sin(5 * angle + p[1]) +
                              0.025 * math.sin(9 * angle + p[2]))

    def base(self, x, z):
        dx, dz = x - self.cx, z - self.cz
        t = math.hypot(dx, dz) / self.coast(math.atan2(dz, dx))
        rolling = self.plateau + 1.6 * self.noise(x / 38.0, z / 38.0) + 0.6 * self.noise(x / 11.0, z / 11.0)
        h = lerp(rolling, BEACH, smoothstep(0.7, 0.93, t))
        return lerp(h, SEABED, smoothstep(0.95, 1.1, t))

    def height(self, x, z):
        h = self.base(x, z)
        for m in self.marks:  # hills rise out of the ground round them
            if m["kind"] != "hill":
                continue
            mx, top, mz = m["position"]
            r = m.get("radius", 30.0)
            h = max(h, lerp(top, h, smoothstep(r * 0.5, r * 2.2, math.hypot(x - mx, z - mz))))
        # Every landmark on the ground keeps a flat pad at its height (a small one when the layout names none).
        pads = [m for m in self.marks if m["kind"] not in AFLOAT and m["kind"] not in ("hill", "wallTop")]
        for m in sorted(pads, key=lambda m: -m.get("radius", 3.0)):  # small pads last: they win where they overlap
            mx, target, mz = m["position"]
            r = m.get("radius", 3.0) + (8.0 if m["kind"] in ("wallRing", "fortWall") else 0.0)
            w = 1.0 - smoothstep(r, r * 1.4 + 8.0, math.hypot(x - mx, z - mz))
            h = lerp(h, target, w)
        return h


class Props:
    def __init__(self, origin, seed):
        self.origin = origin
        self.items = []
        self.taken = []  # (x, z, radius) kept clear of scattered palms and rocks
        self.rng = random.Random(seed)

    def add(self, kind, x, y, z, yaw=0.0, scale=1.0, size=None, clear=0.0):
        prop = {"kind": kind, "position": [round(x - self.origin[0], 3), round(y, 3), round(z - self.origin[2], 3)],
                "yaw": round(yaw % 360.0, 2), "scale": round(scale, 3)}
        if size:
            prop["size"] = [round(v, 3) for v in size]
        self.items.append(prop)
        if clear > 0:
            self.taken.append((x, z, clear))

    def free(self, x, z, margin):
        return all(math.hypot(x - tx, z - tz) > r + margin for tx, tz, r in self.taken)


def yaw_of(dx, dz):
    return math.degrees(math.atan2(dx, dz))


def ring_walls(props, shape, mark, gaps):
    """Wall segments round a ring, open where a gate or tower stands."""
    cx, ground, cz = mark["position"]
    r, height = mark["radius"], mark["top"] - mark["position"][1]
    count = max(8, int(2 * math.pi * r / 12.0))
    seg = 2 * math.pi * r / count
    for i in range(count):
        a = (i + 0.5) * 2 * math.pi / count
        x, z = cx + r * math.cos(a), cz + r * math.sin(a)
        if any(math.hypot(x - gx, z - gz) < gr for gx, gz, gr in gaps):
            continue
        props.add("wall", x, ground, z, yaw=yaw_of(-math.sin(a), math.cos(a)), size=[3.0, height, seg + 0.6],
                  clear=seg * 0.6)


def scatter_houses(props, shape, mark, kind, count, plaza=0.0):
    cx, _, cz = mark["position"]
    r = mark["radius"]
    placed, tries = 0, 0
    while placed < count and tries < count * 40:
        tries += 1
        a = props.rng.uniform(0, math.tau)
        d = math.sqrt(props.rng.uniform((plaza / r) ** 2 if r else 0, 1.0)) * r
        x, z = cx + d * math.cos(a), cz + d * math.sin(a)
        if not props.free(x, z, 5.0) or shape.height(x, z) < shape.sea_level + 1.5:
            continue
        # Houses face the middle of their quarter, so streets open between them.
        props.add(kind, x, shape.height(x, z), z, yaw=yaw_of(cx - x, cz - z), clear=6.5)
        placed += 1


def build_structures(props, shape, island):
    marks = island["landmarks"]
    name = island["name"]
    gaps = [(m["position"][0], m["position"][2], 7.0) for m in marks if m["kind"] in ("gate", "tower")]
    for m in marks:
        x, y, z = m["position"]
        kind = m["kind"]
        yaw = m.get("yaw", 0.0)
        if kind in ("wallRing", "fortWall"):
            ring_walls(props, shape, m, [g for g in gaps if g[:2] != (x, z)])
        elif kind == "gate":
            props.add("gate", x, y, z, yaw=yaw + 90.0, size=[6.0, m["top"] - y, 3.0], clear=7.0)
        elif kind == "tower":
            props.add("tower", x, y, z, size=[6.0, m["top"] - y, 6.0], clear=5.0)
        elif kind == "keep":
            props.add("keep", x, y, z, yaw=yaw, size=[20.0, m["top"] - y, 20.0], clear=16.0)
        elif kind == "dock":
            props.add("dock", x, y, z, yaw=yaw, size=[7.0, 0.0, m.get("radius", 20.0) * 1.6], clear=6.0)
        elif kind == "ship":
            props.add("ship", x, shape.sea_level, z, yaw=yaw, size=[8.0, 0.0, 28.0], clear=18.0)
        elif kind == "palace":
            props.add("palace", x, y, z, yaw=yaw, size=[36.0, 12.0, 24.0], clear=30.0)
        elif kind == "hall":
            props.add("hall", x, y, z, yaw=yaw, clear=16.0)
        elif kind == "granary":
            props.add("granary", x, y, z, clear=9.0)
            props.add("crate", x + 7.0, y, z + 2.0, yaw=20.0)
            props.add("crate", x + 7.5, y, z - 1.0, yaw=-15.0)
        elif kind == "barricade":
            across = math.atan2(z - shape.cz, x - shape.cx) + math.pi / 2
            for k in (-2, -1, 0, 1, 2):
                bx, bz = x + k * 10.0 * math.cos(across), z + k * 10.0 * math.sin(across)
                props.add("barricade", bx, shape.height(bx, bz), bz, yaw=math.degrees(-across) + 90.0, clear=5.0)
        elif kind == "hideout":
            props.add("hut", x, y, z, yaw=yaw, clear=6.0)
            props.add("crate", x + 4.0, y, z + 3.0, yaw=10.0)
        elif kind == "cove":
            for k in range(5):
                a = k * 1.1
                rx, rz = x + 16.0 * math.cos(a), z + 16.0 * math.sin(a)
                props.add("rock", rx, shape.height(rx, rz), rz, yaw=k * 40.0, scale=1.6, clear=4.0)
        elif kind in ("camp", "ambush"):
            props.add("crate", x, y, z, yaw=15.0, clear=2.0)
    # Houses last, round what already stands, clear of the squares and of every named place.
    for m in marks:
        if m["kind"] in ("plaza", "square"):
            props.taken.append((m["position"][0], m["position"][2], m.get("radius", 10.0)))
        elif m["kind"] not in AFLOAT and m["kind"] not in ("wallRing", "fortWall"):
            props.taken.append((m["position"][0], m["position"][2], 4.0))
    for m in marks:
        if m["kind"] in ("streets", "village", "town", "quarter"):
            count = {"streets": 14, "village": 12, "town": 22, "quarter": 12}[m["kind"]]
            kind = "house" if m["kind"] == "quarter" else HOUSES.get(name, "house")
            scatter_houses(props, shape, m, kind, count, plaza=12.0)


def scatter_nature(props, shape, island, palms, rocks):
    cx, cz, r = shape.cx, shape.cz, shape.radius
    for kind, count in (("palm", palms), ("rock", rocks)):
        placed, tries = 0, 0
        while placed < count and tries < count * 60:
            tries += 1
            a = props.rng.uniform(0, math.tau)
            d = math.sqrt(props.rng.uniform(0.05, 1.0)) * r
            x, z = cx + d * math.cos(a), cz + d * math.sin(a)
            h = shape.height(x, z)
            if h < shape.sea_level + 0.8 or not props.free(x, z, 3.0):
                continue
            scale = props.rng.uniform(0.85, 1.3) if kind == "palm" else props.rng.uniform(0.6, 1.5)
            props.add(kind, x, h - (0.2 if kind == "rock" else 0.0), z, yaw=props.rng.uniform(0, 360), scale=scale,
                      clear=1.5)
            placed += 1


def landmark_spawn(island, origin):
    for m in island["landmarks"]:
        if m["kind"] in ("beach", "dock"):
            x, y, z = m["position"]
            return [round(x - origin[0], 3), round(y + 0.1, 3), round(z - origin[2], 3)]
    x, _, z = island["centre"]
    return [round(x - origin[0], 3), island["plateauHeight"], round(z - origin[2], 3)]


def height_grid(size, resolution, sample):
    cell = size / (resolution - 1)
    grid = []
    for j in range(resolution):
        for i in range(resolution):
            h = sample(i * cell, j * cell)
            grid.append(int(round(min(MAX_HEIGHT, max(0.0, h)) / MAX_HEIGHT * 65535)))
    return grid


def write(name, doc):
    path = os.path.join(TERRAIN, name)
    with open(path, "w") as f:
        json.dump(doc, f, separators=(",", ":"))
        f.write("\n")
    return os.path.relpath(path, ROOT)


def check_landmarks(shape, island, origin, resolution, grid):
    """Every landmark on the ground must stand where the layout says (bilinear like the terrain collider)."""
    size = island["size"]
    cell = size / (resolution - 1)
    worst = 0.0
    for m in island["landmarks"]:
        if m["kind"] in AFLOAT:
            continue
        x, y, z = m["position"]
        fx, fz = (x - origin[0]) / cell, (z - origin[2]) / cell
        i, j = int(fx), int(fz)
        tx, tz = fx - i, fz - j
        g = lambda a, b: grid[b * resolution + a] / 65535.0 * MAX_HEIGHT
        h = lerp(lerp(g(i, j), g(i + 1, j), tx), lerp(g(i, j + 1), g(i + 1, j + 1), tx), tz)
        if m["kind"] in ("wallTop", "wallRing", "fortWall"):
            continue  # on the wall, or the centre of a ring of walls: not a place on the ground
        worst = max(worst, abs(h - y))
        if abs(h - y) > 0.6:
            raise SystemExit("worldgen: %s/%s: ground %.2f m, layout says %.2f m" % (island["name"], m["name"], h, y))
    return worst


def build_island(island, layout):
    origin = island["origin"]
    size = island["size"]
    resolution = int(size / CELL) + 1
    shape = IslandShape(island, layout["seaLevel"])
    sample = lambda lx, lz: shape.height(lx + origin[0], lz + origin[2])
    grid = height_grid(size, resolution, sample)
    worst = check_landmarks(shape, island, origin, resolution, grid)
    props = Props(origin, island["seed"] ^ layout["seed"])
    build_structures(props, shape, island)
    area = (island["radius"] / 100.0) ** 2
    scatter_nature(props, shape, island, palms=int(14 * area), rocks=int(7 * area))
    spawn = landmark_spawn(island, origin)
    doc = {"name": island["name"], "seed": island["seed"], "size": [float(size), MAX_HEIGHT, float(size)],
           "resolution": resolution, "seaLevel": layout["seaLevel"], "heights": grid, "spawn": spawn,
           "cliffTop": spawn, "rockTop": spawn, "props": props.items}
    path = write(island["name"] + ".terrain.json", doc)
    print("worldgen: %s: %d props, landmarks within %.2f m -> %s" % (island["name"], len(props.items), worst, path))


def build_deck(spot, layout):
    """Mission 17's own terrain: open sea round the British ship, whose deck the player fights on."""
    size = 160.0
    origin = [spot["position"][0] - size / 2, 0.0, spot["position"][2] - size / 2]
    resolution = 17
    grid = [int(round(SEABED / MAX_HEIGHT * 65535))] * (resolution * resolution)
    props = Props(origin, layout["seed"])
    x, _, z = spot["position"]
    props.add("ship", x, layout["seaLevel"], z, yaw=spot.get("yaw", 0.0), size=[14.0, 0.0, 46.0])
    deck = [round(x - origin[0], 3), round(layout["seaLevel"] + 2.6, 3), round(z - origin[2], 3)]
    doc = {"name": "BritishShipDeck", "seed": layout["seed"], "size": [size, MAX_HEIGHT, size],
           "resolution": resolution, "seaLevel": layout["seaLevel"], "heights": grid, "spawn": deck,
           "cliffTop": deck, "rockTop": deck, "props": props.items}
    print("worldgen: BritishShipDeck -> %s" % write("BritishShipDeck.terrain.json", doc))
    return origin


BATCH_CELL = 64.0  # metres: the props are merged per square of this side, so each merged mesh stays cullable


def island_object(name, terrain_file, origin, silhouette=None):
    # The island's own sea plane stays off: the open world's one sea covers every island. Far away
    # it is drawn as its silhouette (tools/worldgen/island_silhouettes.py).
    fields = {"terrainFile": terrain_file, "seaSize": 0}
    if silhouette:
        fields["silhouetteMesh"] = silhouette
    return {"name": name, "position": [round(v, 3) for v in origin],
            "components": [{"type": "IslandTerrain", "fields": fields},
                           {"type": "StaticBatching", "fields": {"cellSize": BATCH_CELL}}]}


def bake_reference(name):
    return {"type": "NavMeshBakeReference", "fields": {"bakedFile": "Navigation/%s.navmesh" % name}}


def write_prefab(name, root):
    path = os.path.join(PREFABS, name + ".prefab.json")
    with open(path, "w") as f:
        json.dump({"objects": [root]}, f, indent=1)
        f.write("\n")
    print("worldgen: %s" % os.path.relpath(path, ROOT))


def main():
    layout = json.load(open(LAYOUT))
    islands = []
    for island in layout["islands"]:
        if island["name"] != "WreckIsle":  # the game scene holds Wreck Isle itself
            build_island(island, layout)
            islands.append(island_object(island["name"], island["terrainFile"], island["origin"],
                                         "Terrain/%s.silhouette.mesh.json" % island["name"]))
    # Terrain slot 0, the open world's other four islands; slot 17, the British ship at sea. Each
    # carries the navmesh tools/navbake baked for the world it makes.
    write_prefab("Archipelago", {"name": "Archipelago", "components": [bake_reference("FreeGame")],
                                 "children": islands})
    for spot in layout["openSea"]:
        if spot.get("terrainSlot") == 17:
            origin = build_deck(spot, layout)
            deck = island_object("BritishShipDeck", "Terrain/BritishShipDeck.terrain.json", origin)
            deck["components"].append(bake_reference("BritishShipDeck"))
            write_prefab("BritishShipDeck", deck)


if __name__ == "__main__":
    main()
