#!/usr/bin/env python3
"""Object sets of missions 5-40 and the free game's markers beyond Wreck Isle.

Run through wreck_isle_missions.py (it writes the mission flow prefab and calls
write_chain). Every place is a landmark of assets/Terrain/Archipelago.layout.json
(island, landmark name, offset): the islands' generator shapes the ground to the
same landmarks, so a set stands on the ground the game builds. Each mission is one
row of MISSIONS below: its spawn point, what its type needs and who fights there."""
import json
import math
import os

import wreck_isle_missions as w

LAYOUT = json.load(open(os.path.join(w.ROOT, "assets", "Terrain", "Archipelago.layout.json")))
CHARACTERS = "Resources/Prefabs/Characters/"
BOSSES = w.ASSET + "/Bosses/"


def landmark(island, name):
    if island == "OpenSea":
        for l in LAYOUT["openSea"]:
            if l["name"] == name:
                return l
    for i in LAYOUT["islands"]:
        if i["name"] == island:
            for l in i["landmarks"]:
                if l["name"] == name:
                    return l
    raise KeyError("no landmark %s on %s in the archipelago layout" % (name, island))


TERRAINS = {}


def terrain_height(island, x, z):
    """Height of the island's terrain grid at (x, z), bilinear like its collider (None off the grid)."""
    info = next(i for i in LAYOUT["islands"] if i["name"] == island)
    if island not in TERRAINS:
        TERRAINS[island] = json.load(open(os.path.join(w.ROOT, "assets", info["terrainFile"])))
    t = TERRAINS[island]
    r, size, h = t["resolution"], t["size"], t["heights"]
    cell = size[0] / (r - 1)
    fx, fz = (x - info["origin"][0]) / cell, (z - info["origin"][2]) / cell
    i, j = int(math.floor(fx)), int(math.floor(fz))
    if i < 0 or j < 0 or i >= r - 1 or j >= r - 1:
        return None
    tx, tz = fx - i, fz - j
    g = lambda a, b: h[b * r + a] / 65535.0 * size[1]
    return (g(i, j) * (1 - tx) + g(i + 1, j) * tx) * (1 - tz) + (g(i, j + 1) * (1 - tx) + g(i + 1, j + 1) * tx) * tz


AFLOAT = {"boat", "ship"}
DECK_HEIGHT = 2.6  # a ship's deck above the water, as the island generator builds it
WET = []  # places that ended in the sea: reported by write_chain


def place(island, name, dx=0.0, dz=0.0, lift=0.0):
    """A point beside a landmark on the ground there: the landmark's own height on its pad (docks,
    decks and walkable tops stand above the terrain grid), the terrain's elsewhere."""
    mark = landmark(island, name)
    x, y, z = mark["position"]
    px, pz = x + dx, z + dz
    pad = mark.get("radius") or 3.0
    if mark["kind"] == "ship":
        height = y + DECK_HEIGHT
    elif math.hypot(dx, dz) <= pad or island == "OpenSea" or mark["kind"] in AFLOAT:
        height = y
    else:
        height = terrain_height(island, px, pz)
        if height is None or height < LAYOUT["seaLevel"] + 0.3:
            WET.append("%s %s%+g%+g" % (island, name, dx, dz))
            height = y
    return [round(px, 2), round(height + lift, 2), round(pz, 2)]


# ------------------------------------------------------------------ bosses

# Each boss is a roster character with the Boss marker, more hit points and a bigger frame.
BOSS_PREFABS = {
    "Boss1": ("Skeleton", 1.35, 220),      # the skeleton leader of Bone City
    "Boss": ("PirateGunner", 1.3, 260),     # the pirate leader of Haven
    "Brownbeard": ("PirateGunner", 1.3, 300),
    "Boss2": ("Rifleman", 1.3, 320),        # the British captain
    "Blackbeard": ("PirateGunner", 1.4, 360),
}


def boss_prefab(name):
    base, scale, hp = BOSS_PREFABS[name]
    return {"objects": [{"name": name, "prefab": CHARACTERS + base, "scale": [scale, scale, scale],
                         "components": [{"type": "Damageable", "existing": True, "fields": {"maxHitPoints": hp}},
                                        {"type": "Boss"}]}]}


# ------------------------------------------------------------------ pieces

def spawn(pos, yaw):
    return {"name": "PlayerSpawnPoint", "position": [pos[0], pos[1] + 0.1, pos[2]], "rotation": [0, yaw, 0],
            "components": [{"type": "PlayerSpawnPoint"}]}


def enemies(kind, pos, count, reach=90, yaw=0, index=0):
    template = BOSSES + kind if kind in BOSS_PREFABS else CHARACTERS + kind
    return {"name": "EnemySpawnPoint%s%d" % (kind, index), "position": [pos[0], pos[1] + 0.05, pos[2]],
            "rotation": [0, yaw, 0],
            "components": [{"type": "EnemySpawnPoint", "fields": {
                "spawnTemplate": {"asset": template}, "howManySpawn": count, "spawnDistanceToPlayer": reach}}]}


def ally(pos, index, yaw=0):
    return {"name": "AllySpawnPoint%d" % index, "position": pos, "rotation": [0, yaw, 0],
            "components": [{"type": "FreeGameSpawnPoint", "fields": {
                "template": {"asset": CHARACTERS + "FriendlyPirate"}, "ally": True, "spawnDistanceToPlayer": 80}}]}


def emplacement(kind, pos, yaw, index):
    return {"name": "%s%d" % (kind, index), "prefab": CHARACTERS + kind, "position": pos, "rotation": [0, yaw, 0]}


def boat(pos, yaw, name="LandingBoat", prefab="LandingBoat"):
    return {"name": name, "prefab": "Resources/Prefabs/Boats/" + prefab, "position": [pos[0], pos[1] - 0.5, pos[2]],
            "rotation": [0, yaw, 0]}


BOAT_FLOOR = 0.85  # the landing boat's floor above its origin
BOW = 2.7          # from the boat's middle to its bow


def boat_ride(island, start, shore):
    """The player's spawn point on the floor of a landing boat at the landmark `start`, the boat, and the
    exit point that stops it where the ground ahead rises out of the water toward `shore`. The boat sails
    backward, bow first, so it faces away from the shore; the player is let off on the beach."""
    b = place(island, start)
    g = place(island, *shore)
    span = math.hypot(g[0] - b[0], g[2] - b[2])
    ux, uz = (g[0] - b[0]) / span, (g[2] - b[2]) / span
    land = next(d for d in range(int(span)) if (terrain_height(island, b[0] + ux * d, b[2] + uz * d) or 0) >=
                LAYOUT["seaLevel"] + 0.1)
    reach = land + BOW + 0.5
    exit_point = {"name": "BoatExit", "tag": "ExitPoint", "layer": "Trigger",
                  "position": [round(b[0] + ux * reach, 2), LAYOUT["seaLevel"] + 1.0, round(b[2] + uz * reach, 2)],
                  "rotation": [0, face(b, g), 0],
                  "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [8, 4, 1]}}]}
    aboard = [b[0], b[1] - 0.5 + BOAT_FLOOR, b[2]]
    return [spawn(aboard, face(b, g)), boat(b, face(g, b)), exit_point]


def point(name, pos):
    return {"name": name, "position": pos}


def at_pos(pos, lift=0.0):
    """wreck_isle_missions places by terrain height; these sets carry their heights with them."""
    return [pos[0], round(pos[1] + lift, 2), pos[2]]


def package(ids, pos, keg=False):
    piece = w.package(ids, 0, 0, keg)
    piece["position"] = at_pos(pos, 1.0)
    return piece


def destination(ids, name, pos, detonation_time=None):
    piece = w.destination(ids, name, 0, 0, detonation_time)
    piece["position"] = at_pos(pos)
    return piece


def detonate_target(ids, name, pos):
    piece = w.wreck_target(ids)
    piece["name"] = name
    piece["position"] = at_pos(pos)
    return piece


def ring(pos, radius, n, start=0.0):
    """n points on a circle about pos, at its height."""
    return [[round(pos[0] + radius * math.sin(start + 2 * math.pi * k / n), 2), pos[1],
             round(pos[2] + radius * math.cos(start + 2 * math.pi * k / n), 2)] for k in range(n)]


def squads(pieces, centre, radius, start=0.0):
    """Enemy spawn points on a ring about centre: one per (kind, count)."""
    spots = ring(centre, radius, len(pieces), start)
    return [enemies(kind, spots[k], count, index=k) for k, (kind, count) in enumerate(pieces)]


def face(a, b):
    """Yaw that looks from a to b."""
    return round(math.degrees(math.atan2(b[0] - a[0], b[2] - a[2])), 1)


# ------------------------------------------------------------------ the missions

FAIR_START = 30.0  # no enemy spawn point nearer the player's spawn: a player needs a few seconds to look round
AMBUSH_START = 12.0  # a mission whose story is a trap sprung on the player keeps them close, but not on top
SWIVEL_REACH = 82.0  # a swivel gun fires at the player from any distance; its shots fly 40 m/s for 2 s


def threats(children, clearance=FAIR_START):
    """(position, clearance) of the enemy spawn points and swivel guns among a set's children."""
    out = []
    for c in children:
        if any(k["type"] == "EnemySpawnPoint" for k in c.get("components", [])):
            out.append((c["position"], clearance))
        elif c.get("prefab", "").endswith("/SwivelGun"):
            out.append((c["position"], SWIVEL_REACH))
    return out


def fair_spawn(island, s, dangers):
    """The player's spawn point s, moved straight away from `dangers` ((position, clearance) pairs) until
    each stands its clearance off, on the ground there (over the water a dock keeps its own height)."""
    short = lambda p: [t for t, far in dangers if math.hypot(t[0] - p[0], t[2] - p[2]) < far]
    near = short(s)
    if not near:
        return s
    cx = sum(t[0] for t in near) / len(near)
    cz = sum(t[2] for t in near) / len(near)
    span = math.hypot(s[0] - cx, s[2] - cz) or 1.0
    ux, uz = (s[0] - cx) / span, (s[2] - cz) / span
    step = 0.5
    while short([s[0] + ux * step, s[1], s[2] + uz * step]):
        step += 0.5
    p = [s[0] + ux * step, s[1], s[2] + uz * step]
    height = terrain_height(island, p[0], p[2])
    if height is not None and height >= LAYOUT["seaLevel"] + 0.3:
        p[1] = height
    return [round(p[0], 2), round(p[1], 2), round(p[2], 2)]


def deliver(ids, island, start, goal, extras=(), crate_offset=(1.0, 1.5)):
    s = fair_spawn(island, place(island, *start), threats(extras))
    g = place(island, *goal)
    return [spawn(s, face(s, g)), package(ids, [s[0] + crate_offset[0], s[1], s[2] + crate_offset[1]]),
            destination(ids, "DeliveryZone", g)] + list(extras)


def detonate(ids, island, start, dig, blast, run, extras=()):
    s = fair_spawn(island, place(island, *start), threats(extras))
    d = place(island, *dig)
    return [spawn(s, face(s, d)), package(ids, [s[0] + 1.0, s[1], s[2] + 1.5], keg=True),
            destination(ids, "DigSite", d, detonation_time=30), detonate_target(ids, "Charges", place(island, *blast)),
            point("RunAwaySpot", place(island, *run))] + list(extras)


def fight(island, start, centre, pieces, radius=14, extras=(), clearance=FAIR_START):
    c = place(island, *centre)
    first = place(island, *start)
    squad = squads(pieces, c, radius, face(c, first) * math.pi / 180)
    s = fair_spawn(island, first, threats(squad, clearance) + threats(extras))
    return [spawn(s, face(s, c))] + squad + list(extras)


SHIP_YAW = landmark("OpenSea", "britishShip")["yaw"]


def on_deck(across, along):
    """A point on the British ship's deck, `along` metres toward the bow, `across` to starboard."""
    x, y, z = landmark("OpenSea", "britishShip")["position"]
    a = math.radians(SHIP_YAW)
    fx, fz = math.sin(a), math.cos(a)
    return [round(x + fx * along + fz * across, 2), round(y + DECK_HEIGHT, 2), round(z + fz * along - fx * across, 2)]


B, H, S, P, F = "BoneCity", "Haven", "OpenSea", "PortRoyal", "FortIsland"


def missions():
    """Mission id -> (island, builder(ids) -> children)."""
    return {
        # The landing: the player rides the boat in from the sea; the skeletons wait up the beach.
        5: (B, lambda ids: boat_ride(B, "landingBoatStart", ("landingBeach", -8, 2)) +
                           squads([("Skeleton", 3), ("Skeleton", 2)], place(B, "landingBeach", 18, -4), 10,
                                  face(place(B, "landingBeach", 18, -4), place(B, "landingBeach", -8, 2)) * math.pi / 180)),
        6: (B, lambda ids: deliver(ids, B, ("landingBeach", 2, 0), ("outerDefences",),
                                   squads([("Skeleton", 2), ("Skeleton", 2)], place(B, "outerDefences"), 9))),
        7: (B, lambda ids: fight(B, ("outerDefences", 4, 0), ("archerTowerInner", -24, 0),
                                 [("SkeletonArcher", 2), ("Skeleton", 2), ("SkeletonArcher", 1), ("Skeleton", 1)], 8)),
        8: (B, lambda ids: fight(B, ("outerDefences", 6, -2), ("gates", -20, 0),
                                 [("Skeleton", 3), ("Skeleton", 2), ("SkeletonArcher", 2)], 7)),
        9: (B, lambda ids: detonate(ids, B, ("streets", 0, -30), ("granary", -6, 8), ("granary",),
                                    ("streets", 0, -20),
                                    squads([("Skeleton", 2), ("SkeletonArcher", 1)], place(B, "granary"), 16))),
        10: (B, lambda ids: fight(B, ("gates", 14, 0), ("streets",),
                                  [("Skeleton", 3), ("SkeletonArcher", 2), ("Skeleton", 3), ("SkeletonArcher", 1)], 6)),
        11: (B, lambda ids: fight(B, ("streets", 8, -4), ("cityCentre",),
                                  [("Boss1", 1), ("Skeleton", 2), ("SkeletonArcher", 2)], 8)),
        12: (B, lambda ids: deliver(ids, B, ("cityCentre", -30, 50), ("docks",),
                                    squads([("Skeleton", 2), ("SkeletonArcher", 1)], place(B, "docks"), 14))),
        13: (H, lambda ids: deliver(ids, H, ("landing", 2, 0), ("houses",))),
        14: (H, lambda ids: fight(H, ("trap", -10, 0), ("trap", 6, 0),
                                  [("PirateCutlass", 3), ("PirateGunner", 2), ("PirateCutlass", 2), ("BombThrower", 1)], 12,
                                  clearance=AMBUSH_START)),
        15: (H, lambda ids: fight(H, ("trap", -4, 4), ("trapAmbush",),
                                  [("PirateCutlass", 3), ("PirateGunner", 3), ("PirateCutlass", 2), ("BombThrower", 2)], 12)),
        16: (H, lambda ids: fight(H, ("trap", 20, 8), ("leaderHall", -24, -4),
                                  [("Boss", 1), ("PirateCutlass", 2), ("PirateGunner", 2)], 6)),
        # Terrain slot 17 is the British ship at sea: the player boards at the stern, the crew holds the bow;
        # the spawn stands far enough ahead of the stern cabin for the camera rig to sit at its full distance, the
        # crew as far forward as the 46 m deck allows.
        17: (S, lambda ids: [spawn(on_deck(0, -12), SHIP_YAW)] +
                            [enemies(k, on_deck(x, a), n, 60, SHIP_YAW + 180, i) for i, (k, x, a, n) in enumerate([
                                ("EnglishSoldier", -3, 11, 2), ("EnglishSoldier", 3, 13, 2), ("Rifleman", 0, 18, 2)])]),
        18: (P, lambda ids: fight(P, ("docks", -16, -6), ("docks", 8, 8),
                                  [("EnglishSoldier", 4), ("Rifleman", 3), ("EnglishSoldier", 3)], 12)),
        19: (P, lambda ids: fight(P, ("docks", 14, -4), ("docks", -8, 14),
                                  [("EnglishSoldier", 4), ("Rifleman", 4), ("RocketTroop", 1), ("EnglishSoldier", 3)], 14)),
        20: (P, lambda ids: fight(P, ("pirateQuarter", 20, -18), ("pirateQuarter",),
                                  [("PirateCutlass", 4), ("PirateGunner", 4), ("PirateCutlass", 4), ("BombThrower", 2),
                                   ("PirateGunner", 2)], 7)),
        21: (P, lambda ids: fight(P, ("town", 18, 6), ("townSquare",),
                                  [("EnglishSoldier", 4), ("Rifleman", 4), ("EnglishSoldier", 4), ("RocketTroop", 2)], 6)),
        22: (P, lambda ids: detonate(ids, P, ("docks", 10, -12), ("anchoredShip", -8, 30), ("anchoredShip",),
                                     ("docks", 4, 2),
                                     squads([("EnglishSoldier", 2), ("Rifleman", 2)], place(P, "docks", 20, -30), 10))),
        23: (P, lambda ids: deliver(ids, P, ("town", 14, -20), ("townSquare",),
                                    squads([("EnglishSoldier", 2), ("Rifleman", 1)], place(P, "townSquare"), 12))),
        24: (P, lambda ids: detonate(ids, P, ("pirateQuarter", 20, -18), ("pirateQuarter", 4, -4), ("pirateQuarter",),
                                     ("pirateQuarter", 30, -24),
                                     squads([("PirateCutlass", 3), ("PirateGunner", 2), ("BombThrower", 1)],
                                            place(P, "pirateQuarter"), 6))),
        25: (P, lambda ids: fight(P, ("town", 20, 0), ("townSquare",),
                                  [("EnglishSoldier", 4), ("Rifleman", 4), ("RocketTroop", 2), ("EnglishSoldier", 2)], 14)),
        26: (P, lambda ids: deliver(ids, P, ("pirateQuarter", 60, -80), ("docks",),
                                    squads([("PirateCutlass", 2), ("PirateGunner", 2)], place(P, "docks", -6, 6), 10))),
        # The ram: the boat runs the player, package in hand, onto the shore beside the wreck it rammed.
        27: (P, lambda ids: boat_ride(P, "ramBoatStart", ("ramShore", -4, 0)) +
                            [package(ids, place(P, "ramShore", -3, 1.5)),
                             destination(ids, "DeliveryZone", place(P, "palaceHill", 0, -50)),
                             boat(place(P, "ramShore", 6, 0), 270, "RammedShip", "EscortBoat")] +
                            squads([("EnglishSoldier", 2), ("Rifleman", 1)], place(P, "ramShore", -30, 0), 10)),
        28: (P, lambda ids: fight(P, ("palaceHill", 10, -45), ("governorsPalace", 0, -36),
                                  [("EnglishSoldier", 5), ("Rifleman", 5), ("RocketTroop", 2), ("EnglishSoldier", 4),
                                   ("Rifleman", 4)], 9)),
        29: (P, lambda ids: fight(P, ("pirateQuarter", -20, 20), ("pirateQuarter", 10, 10),
                                  [("PirateCutlass", 3), ("PirateGunner", 3), ("PirateCutlass", 2), ("BombThrower", 1)], 14)),
        30: (P, lambda ids: fight(P, ("brownbeardHideout", 24, -16), ("brownbeardHideout",),
                                  [("Brownbeard", 1), ("PirateCutlass", 2), ("PirateGunner", 2)], 9)),
        31: (P, lambda ids: deliver(ids, P, ("brownbeardHideout", 10, 20), ("treasureCove",))),
        32: (F, lambda ids: deliver(ids, F, ("docks", 12, -6), ("docks", -24, 10),
                                    [ally(place(F, "docks", 4, -10), 0), ally(place(F, "docks", 8, -14), 1)] +
                                    squads([("EnglishSoldier", 2), ("Rifleman", 2)], place(F, "docks", -40, 20), 10))),
        33: (F, lambda ids: fight(F, ("docks", 16, -10), ("docks", -14, 8),
                                  [("EnglishSoldier", 5), ("Rifleman", 4), ("EnglishSoldier", 3), ("RocketTroop", 2)], 14,
                                  [ally(place(F, "docks", 10, -16), 0), ally(place(F, "docks", 20, -14), 1),
                                   ally(place(F, "docks", 14, -20), 2)])),
        34: (F, lambda ids: fight(F, ("docks", -10, 4), ("docks", -30, 20),
                                  [("EnglishSoldier", 4), ("Rifleman", 3), ("RocketTroop", 1)], 12,
                                  [ally(place(F, "docks", -4, 0), 0), ally(place(F, "docks", -6, 8), 1)])),
        35: (F, lambda ids: fight(F, ("heights", 16, 8), ("heights", -4, -2),
                                  [("EnglishSoldier", 5), ("Rifleman", 5), ("RocketTroop", 2), ("EnglishSoldier", 4)], 8,
                                  [emplacement("Broadside", place(F, "broadsideShip"),
                                               face(place(F, "broadsideShip"), place(F, "heights")), 0),
                                   emplacement("Broadside", place(F, "broadsideShip", -12, 10),
                                               face(place(F, "broadsideShip"), place(F, "heights")), 1),
                                   ally(place(F, "heights", 18, 12), 0), ally(place(F, "heights", 20, 4), 1)])),
        36: (F, lambda ids: fight(F, ("jetpackRouteStart", 40, -20), ("fortGate", -14, 0),
                                  [("EnglishSoldier", 5), ("Rifleman", 4), ("EnglishSoldier", 4), ("RocketTroop", 2),
                                   ("Rifleman", 2)], 12,
                                  [emplacement("CannonTower", place(F, "wallTower", 0, 0, 12), 90, 0),
                                   emplacement("CannonTower", place(F, "wallTowerFar", 0, 0, 12), 90, 1),
                                   emplacement("SwivelGun", place(F, "wallTopLanding", 0, 0, 0.2), 90, 0),
                                   point("JetpackRouteStart", place(F, "jetpackRouteStart")),
                                   point("WallTopLanding", place(F, "wallTopLanding")),
                                   ally(place(F, "fortGate", 30, -10), 0), ally(place(F, "fortGate", 34, 6), 1)])),
        37: (F, lambda ids: fight(F, ("fortGate", -30, 10), ("captainsKeep", 36, -8),
                                  [("Boss2", 1), ("EnglishSoldier", 3), ("Rifleman", 3)], 7,
                                  [emplacement("SwivelGun", place(F, "captainsKeep", 6, 6, 14.2), 90, 0),
                                   emplacement("SwivelGun", place(F, "captainsKeep", -6, -6, 14.2), 270, 1)])),
        38: (F, lambda ids: fight(F, ("captainsKeep", 11, 5.5), ("fortWalls", 40, -30),
                                  [("PirateCutlass", 5), ("PirateGunner", 5), ("BombThrower", 2), ("PirateCutlass", 5)], 14)),
        39: (F, lambda ids: fight(F, ("redHeights", 30, 30), ("redHeights",),
                                  [("PirateCutlass", 5), ("PirateGunner", 5), ("BombThrower", 3), ("PirateCutlass", 4),
                                   ("PirateGunner", 2)], 16)),
        40: (F, lambda ids: fight(F, ("blackbeardsLanding", 40, -10), ("blackbeardsLanding",),
                                  [("Blackbeard", 1), ("PirateCutlass", 3), ("PirateGunner", 3)], 10,
                                  [emplacement("Broadside", place(F, "blackbeardsShip"),
                                               face(place(F, "blackbeardsShip"), place(F, "blackbeardsLanding")), 0)])),
    }


RIDES = {5: (B, "landingBeach", -6, 4), 27: (P, "ramShore", -2, 2)}


# Where each mission's free-game marker stands: beside the mission's spawn point.
def marker_at(ids, mission_id, children):
    s = next(c for c in children if c["name"] == "PlayerSpawnPoint")["position"]
    m = w.marker(ids, mission_id, 0, 0)
    m["position"] = [round(s[0] + 2.0, 2), round(s[1] - 0.1, 2), round(s[2] + 2.0, 2)]
    return m


def free_game_extras(ids):
    """Markers of missions 5-40 (17 is at sea: its marker sits on the Port Royal docks, where the ship is
    sighted), friendly pirates about the islands and the street people of Port Royal."""
    extras = []
    for mission_id, (island, build) in sorted(missions().items()):
        if mission_id == 17:
            m = w.marker(ids, 17, 0, 0)
            m["position"] = place(P, "docks", 8, -20)
            extras.append(m)
            continue
        if mission_id in RIDES:
            # A boat ride starts at sea: its marker stands on the beach the ride goes to.
            m = w.marker(ids, mission_id, 0, 0)
            m["position"] = place(*RIDES[mission_id])
            extras.append(m)
            continue
        extras.append(marker_at(ids, mission_id, build(w.Ids())))
    for k, (island, name, dx, dz) in enumerate([(F, "docks", 6, -12), (P, "docks", -10, 6), (H, "landing", 4, 6),
                                                 (B, "landingBeach", -4, 6)]):
        extras.append(ally(place(island, name, dx, dz), 10 + k))
    street = [("Watchman", "town", 6, 4), ("Watchman", "townSquare", -6, 8), ("Watchman", "docks", 12, 10),
              ("Watchman", "palaceHill", -6, -40), ("GangMember", "pirateQuarter", 4, 6),
              ("GangMember", "pirateQuarter", -8, 2), ("GangMember", "brownbeardHideout", 10, -8)]
    for k, (kind, name, dx, dz) in enumerate(street):
        extras.append({"name": "Street%s%d" % (kind, k), "position": place(P, name, dx, dz),
                       "components": [{"type": "FreeGameSpawnPoint", "fields": {
                           "template": {"asset": CHARACTERS + kind}, "ally": False, "spawnDistanceToPlayer": 60}}]})
    return extras


def write_chain():
    del WET[:]
    os.makedirs(os.path.join(w.OUT, "Bosses"), exist_ok=True)
    for name in BOSS_PREFABS:
        w.write("Bosses/%s.prefab.json" % name, boss_prefab(name))
    for mission_id, (island, build) in sorted(missions().items()):
        set_doc = w.set_root(mission_id, build(w.Ids()))
        set_doc["objects"][0]["components"] = []
        w.write("Mission%d.prefab.json" % mission_id, set_doc)
    for where in sorted(set(WET)):
        print("warning: %s is in the sea; kept at its landmark's height" % where)
