#!/usr/bin/env python3
"""Writes assets/Terrain/Archipelago.layout.json: the hand-chosen layout of the
open world (five islands in a ring, the open-sea spot, the world's edge) and the
named landmarks every mission set stands on.

    python3 tools/worldgen/archipelago_layout.py   (from the repository root)

Wreck Isle stays where its terrain file puts it (grid from the origin, 300 m a
side); the other islands sit on the same ring, 72 degrees apart. Each landmark
carries the ground height the island generator shapes the terrain to, so a
mission set placed on a landmark stands on the ground the game builds."""
import json
import math
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "Terrain", "Archipelago.layout.json")
WRECK = json.load(open(os.path.join(ROOT, "assets", "Terrain", "WreckIsle.terrain.json")))

SEA_LEVEL = 4.0
RING_CENTRE = (850.0, 850.0)
RING_RADIUS = 990.0  # Wreck Isle's centre (150, 150) lies on it at 225 degrees


def on_ring(degrees, radius=RING_RADIUS):
    a = math.radians(degrees)
    return (RING_CENTRE[0] + radius * math.cos(a), RING_CENTRE[1] + radius * math.sin(a))


def r2(v):
    return [round(c, 2) for c in v]


class Island:
    def __init__(self, name, title, missions, centre, radius, plateau, seed):
        self.name, self.title, self.missions = name, title, missions
        self.centre, self.radius, self.plateau, self.seed = centre, radius, plateau, seed
        self.landmarks = []

    def toward(self, target):
        dx, dz = target[0] - self.centre[0], target[1] - self.centre[1]
        n = math.hypot(dx, dz)
        return dx / n, dz / n

    def point(self, bearing, distance, turn=0.0):
        """A point `distance` m from the centre along `bearing` (a unit vector) turned by `turn` degrees."""
        a = math.atan2(bearing[1], bearing[0]) + math.radians(turn)
        return self.centre[0] + distance * math.cos(a), self.centre[1] + distance * math.sin(a)

    def add(self, name, kind, xz, height, missions=(), **extra):
        mark = {"name": name, "kind": kind, "position": r2([xz[0], height, xz[1]]), "missions": list(missions)}
        for key, value in extra.items():
            mark[key] = r2(value) if isinstance(value, tuple) else value
        self.landmarks.append(mark)
        return xz

    def to_json(self, terrain_file, origin, size):
        return {"name": self.name, "title": self.title, "missions": self.missions,
                "centre": r2([self.centre[0], 0.0, self.centre[1]]), "radius": self.radius,
                "plateauHeight": self.plateau, "seed": self.seed, "terrainFile": terrain_file,
                "origin": r2(origin), "size": size, "landmarks": self.landmarks}


def yaw_towards(src, dst):
    """Yaw in degrees (about +Y, 0 facing +Z) that faces from src to dst."""
    return round(math.degrees(math.atan2(dst[0] - src[0], dst[1] - src[1])) % 360.0, 1)


def wreck_isle():
    isle = Island("WreckIsle", "Wreck Isle", [1, 4], (150.0, 150.0), 150.0, 8.0, WRECK["seed"])
    spawn, cliff, rock = WRECK["spawn"], WRECK["cliffTop"], WRECK["rockTop"]
    isle.add("shipwreckBeach", "beach", (spawn[0], spawn[2]), spawn[1], [0, 1])
    isle.add("cliffTop", "hill", (cliff[0], cliff[2]), cliff[1], [2])
    isle.add("rockTop", "hill", (rock[0], rock[2]), rock[1], [3])
    for prop in WRECK["props"]:
        p = prop["position"]
        if prop["kind"] == "wreck":
            isle.add("wreck", "wreck", (p[0], p[2]), p[1], [3])
        elif prop["kind"] == "crate":
            isle.add("castawayCamp", "camp", (p[0], p[2]), p[1], [1, 2])
    return isle


def bone_city():
    isle = Island("BoneCity", "Bone City", [5, 12], on_ring(297.0), 220.0, 9.0, 501)
    sea = isle.toward((150.0, 150.0))          # the side facing Wreck Isle: the landing beach
    inner = isle.toward(RING_CENTRE)          # the side facing the inner sea: the docks
    isle.add("landingBoatStart", "boat", isle.point(sea, 300.0), SEA_LEVEL, [5],
             yaw=yaw_towards(isle.point(sea, 300.0), isle.centre))
    isle.add("landingBeach", "beach", isle.point(sea, 200.0), 4.8, [5], radius=25.0)
    isle.add("outerDefences", "barricade", isle.point(sea, 155.0), 8.0, [6], radius=30.0)
    isle.add("gates", "gate", isle.point(sea, 120.0), 9.0, [8], top=16.0,
             yaw=yaw_towards(isle.point(sea, 120.0), isle.centre))
    isle.add("cityWall", "wallRing", isle.centre, 9.0, [6, 8], radius=120.0, top=15.0)
    isle.add("archerTowerNorth", "tower", isle.point(sea, 120.0, 40.0), 9.0, [7], top=20.0)
    isle.add("archerTowerSouth", "tower", isle.point(sea, 120.0, -40.0), 9.0, [7], top=20.0)
    isle.add("archerTowerInner", "tower", isle.point(inner, 120.0, 60.0), 9.0, [7], top=20.0)
    isle.add("granary", "granary", isle.point(sea, 70.0, 110.0), 9.5, [9], radius=14.0)
    isle.add("streets", "streets", isle.point(sea, 55.0, -20.0), 9.5, [10], radius=40.0)
    isle.add("cityCentre", "plaza", isle.centre, 10.0, [11], radius=30.0)
    isle.add("docks", "dock", isle.point(inner, 190.0), 5.0, [12], radius=20.0,
             yaw=yaw_towards(isle.centre, isle.point(inner, 190.0)))
    isle.add("dockShip", "ship", isle.point(inner, 232.0), SEA_LEVEL, [12],
             yaw=yaw_towards(isle.point(inner, 232.0), isle.point(inner, 232.0, 30.0)))
    return isle


def haven():
    isle = Island("Haven", "Haven", [13, 16], on_ring(9.0), 140.0, 7.0, 1301)
    inner = isle.toward(RING_CENTRE)
    isle.add("landing", "dock", isle.point(inner, 125.0), 5.0, [13], radius=15.0,
             yaw=yaw_towards(isle.centre, isle.point(inner, 125.0)))
    isle.add("houses", "village", isle.point(inner, 60.0), 7.5, [13], radius=45.0)
    isle.add("trap", "square", isle.point(inner, 20.0, 30.0), 7.5, [14, 15], radius=25.0)
    isle.add("trapAmbush", "ambush", isle.point(inner, 45.0, 90.0), 8.0, [15], radius=15.0)
    isle.add("leaderHall", "hall", isle.point(inner, 50.0, 180.0), 9.0, [16], radius=18.0,
             yaw=yaw_towards(isle.point(inner, 50.0, 180.0), isle.centre))
    return isle


def port_royal():
    isle = Island("PortRoyal", "Port Royal", [18, 31], on_ring(81.0), 300.0, 8.0, 1801)
    inner = isle.toward(RING_CENTRE)
    isle.add("docks", "dock", isle.point(inner, 280.0), 5.0, [18, 19], radius=40.0,
             yaw=yaw_towards(isle.centre, isle.point(inner, 280.0)))
    isle.add("anchoredShip", "ship", isle.point(inner, 345.0, 12.0), SEA_LEVEL, [22],
             yaw=yaw_towards(isle.point(inner, 345.0, 12.0), isle.point(inner, 345.0, 40.0)))
    isle.add("pirateQuarter", "quarter", isle.point(inner, 180.0, -50.0), 8.0, [20, 24, 29], radius=50.0)
    isle.add("town", "town", isle.point(inner, 150.0, 25.0), 8.5, [21, 23, 25], radius=70.0)
    isle.add("townSquare", "plaza", isle.point(inner, 140.0, 25.0), 8.5, [21, 23, 25], radius=20.0)
    isle.add("palaceHill", "hill", isle.point(inner, 60.0, 180.0), 30.0, [28], radius=60.0)
    isle.add("governorsPalace", "palace", isle.point(inner, 60.0, 180.0), 30.0, [28], radius=25.0,
             yaw=yaw_towards(isle.point(inner, 60.0, 180.0), isle.point(inner, 150.0, 25.0)))
    isle.add("ramBoatStart", "boat", isle.point(inner, 400.0, 100.0), SEA_LEVEL, [27],
             yaw=yaw_towards(isle.point(inner, 400.0, 100.0), isle.centre))
    isle.add("ramShore", "beach", isle.point(inner, 285.0, 100.0), 4.8, [27], radius=25.0)
    isle.add("brownbeardHideout", "hideout", isle.point(inner, 200.0, -130.0), 10.0, [30], radius=18.0)
    isle.add("treasureCove", "cove", isle.point(inner, 280.0, -160.0), 4.8, [31], radius=25.0)
    return isle


def fort_island():
    isle = Island("FortIsland", "Fort Island", [32, 40], on_ring(153.0), 280.0, 10.0, 3201)
    inner = isle.toward(RING_CENTRE)
    fort = isle.point(inner, 40.0, 180.0)  # the fort stands back from the docks on the far half
    isle.add("docks", "dock", isle.point(inner, 265.0), 5.0, [32, 33, 34], radius=35.0,
             yaw=yaw_towards(isle.centre, isle.point(inner, 265.0)))
    isle.add("heights", "hill", isle.point(inner, 150.0, 70.0), 24.0, [35], radius=45.0)
    isle.add("broadsideShip", "ship", isle.point(inner, 330.0, 70.0), SEA_LEVEL, [35],
             yaw=yaw_towards(isle.point(inner, 330.0, 70.0), isle.point(inner, 330.0, 100.0)))
    isle.add("fortWalls", "fortWall", fort, 14.0, [36], radius=90.0, top=22.0)

    def on_wall(turn, distance=90.0):
        # A point on (or off) the fort's wall circle, `turn` degrees round from the side facing the docks.
        a = math.atan2(inner[1], inner[0]) + math.radians(turn)
        return fort[0] + distance * math.cos(a), fort[1] + distance * math.sin(a)

    isle.add("fortGate", "gate", on_wall(0.0), 14.0, [36], top=22.0, yaw=yaw_towards(on_wall(0.0), fort))
    # Jetpack route: from the ground outside the wall up to its walkable top, and along the top to a tower.
    isle.add("jetpackRouteStart", "jetpackLaunch", on_wall(20.0, 104.0), 14.0, [36])
    isle.add("wallTopLanding", "wallTop", on_wall(20.0), 22.0, [36])
    isle.add("wallTower", "tower", on_wall(45.0), 14.0, [36], top=26.0)
    isle.add("wallTowerFar", "tower", on_wall(-45.0), 14.0, [36], top=26.0)
    isle.add("wallTowerBack", "tower", on_wall(180.0), 14.0, [36], top=26.0)
    isle.add("captainsKeep", "keep", fort, 16.0, [37], radius=20.0, top=30.0)
    isle.add("redHeights", "hill", isle.point(inner, 200.0, -120.0), 32.0, [38, 39], radius=40.0)
    isle.add("blackbeardsLanding", "beach", isle.point(inner, 270.0, -170.0), 4.8, [40], radius=25.0)
    isle.add("blackbeardsShip", "ship", isle.point(inner, 320.0, -170.0), SEA_LEVEL, [40],
             yaw=yaw_towards(isle.point(inner, 320.0, -170.0), isle.point(inner, 320.0, -140.0)))
    return isle


def main():
    islands = [wreck_isle(), bone_city(), haven(), port_royal(), fort_island()]
    entries = []
    for isle in islands:
        if isle.name == "WreckIsle":
            entries.append(isle.to_json("Terrain/WreckIsle.terrain.json", (0.0, 0.0, 0.0), WRECK["size"][0]))
            continue
        size = round(isle.radius * 2.0 + 80.0)
        origin = (isle.centre[0] - size / 2.0, 0.0, isle.centre[1] - size / 2.0)
        entries.append(isle.to_json("Terrain/%s.terrain.json" % isle.name, origin, size))
    ship = on_ring(45.0)
    layout = {
        "name": "Archipelago",
        "seed": 2026,
        "seaLevel": SEA_LEVEL,
        "ring": {"centre": r2([RING_CENTRE[0], 0.0, RING_CENTRE[1]]), "radius": RING_RADIUS},
        "boundary": {"centre": r2([RING_CENTRE[0], 0.0, RING_CENTRE[1]]), "radius": RING_RADIUS + 500.0},
        "islands": entries,
        "openSea": [{"name": "britishShip", "kind": "ship", "position": r2([ship[0], SEA_LEVEL, ship[1]]),
                     "missions": [17], "yaw": yaw_towards(ship, on_ring(9.0)), "terrainSlot": 17}],
    }
    with open(OUT, "w") as f:
        json.dump(layout, f, indent=1)
        f.write("\n")
    print("archipelago layout: %d islands -> %s" % (len(islands), os.path.relpath(OUT, ROOT)))


if __name__ == "__main__":
    main()
