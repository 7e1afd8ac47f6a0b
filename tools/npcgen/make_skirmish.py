#!/usr/bin/env python3
"""Writes the "Skirmish" demo scene: the game's player (with his camera, input and
HUD, taken from the game scene) on a small sandy island with cover, six
skeletons, two skeleton archers, three friendly pirates, a cannon tower and a
swivel gun, over a navmesh baked when the scene starts.

    python3 tools/npcgen/make_skirmish.py   (from the repository root; after the game scene changes)"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenelib"))
import game_scene  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CHARACTERS = "Resources/Prefabs/Characters/"


def mesh(name, shape, color, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1), layer=None):
    o = {"name": name, "position": list(pos), "rotation": list(rot), "scale": list(scale),
         "components": [{"type": "MeshFilter", "fields": {"mesh": shape}},
                        {"type": "MeshRenderer", "fields": {"color": list(color) + [1.0]}}]}
    if layer:
        o["layer"] = layer
    return o


def placed(kind, name, pos, yaw):
    return {"name": name, "prefab": CHARACTERS + kind, "position": list(pos), "rotation": [0, yaw, 0]}


def cover(name, pos, size, yaw=0):
    return {"name": name, "layer": "Props", "position": list(pos), "rotation": [0, yaw, 0],
            "components": [{"type": "BoxCollider", "fields": {"size": list(size)}}],
            "children": [mesh("Stones", "Cube", (0.56, 0.53, 0.48), scale=size, layer="Props")]}


def scene():
    keep = ("DataManager", "Sun", "Environment", "PlayerInput", "Player", "EventSystem", "HUD", "MinimapCamera",
            "PauseMenu", "CombatHud")
    objects = game_scene.game_objects(keep)
    island = {"name": "Island", "layer": "Environment", "components": [
        {"type": "BoxCollider", "fields": {"center": [0, -0.5, 6], "size": [64, 1, 64]}}],
        "children": [mesh("Sand", "Cube", (0.87, 0.78, 0.55), pos=(0, -0.5, 6), scale=(64, 1, 64), layer="Environment")]}
    sea = mesh("Sea", "Cube", (0.1, 0.45, 0.62), pos=(0, -1.3, 6), scale=(400, 1, 400))
    walls = {"name": "Cover", "children": [
        cover("WallLeft", (-15, 1, 8), (4, 2, 0.6), -20), cover("WallRight", (15, 1, 9), (4, 2, 0.6), 20),
        cover("Rock", (0, 0.9, 27), (3, 1.8, 3), 30), cover("LowWall", (-2, 0.4, -10), (6, 0.8, 0.5))]}
    skeletons = [placed("Skeleton", "Skeleton%d" % (i + 1), p, 180) for i, p in enumerate(
        [(-8, 0, 15), (-4, 0, 16), (0, 0, 15), (4, 0, 16), (8, 0, 15), (2, 0, 18)])]
    archers = [placed("SkeletonArcher", "Archer1", (-9, 0, 24), 160), placed("SkeletonArcher", "Archer2", (9, 0, 24), 200)]
    holder = {"name": "Characters", "id": 30, "tag": "Characters", "children": skeletons + archers}
    allies = {"name": "Allies", "id": 31, "tag": "Allies"}
    # Allies stand at their posts beside the player; they join the allied holder half a second in.
    friends = [placed("FriendlyPirate", "Ally%d" % (i + 1), p, 0) for i, p in enumerate([(-3, 0, -6), (3, 0, -6), (0, 0, -8)])]
    emplacements = [placed("CannonTower", "CannonTower", (20, 0, 4), -90),
                    placed("SwivelGun", "SwivelGun", (-20, 0, 6), 90)]
    checkpoint = {"name": "Checkpoint", "layer": "Trigger", "position": [0, 0, 0], "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [2, 2, 2]}}, {"type": "Checkpoint"}]}
    navigation = {"name": "Navigation", "prefab": "Resources/Prefabs/World/Navigation"}
    # A high view over the whole fight for pictures, switched on when wanted.
    showcase = {"name": "ShowcaseCamera", "active": False, "position": [-18, 14, -14], "rotation": [32, 42, 0],
                "components": [{"type": "Camera", "fields": {"depth": 5, "fieldOfView": 55, "clearFlags": "SolidColor",
                                                            "backgroundColor": [0.62, 0.8, 0.92, 1]}}]}
    out = [showcase] + objects + [island, sea, walls, holder, allies] + friends + emplacements + [checkpoint, navigation]
    path = os.path.join(ROOT, "assets", "Scenes", "Skirmish.scene.json")
    with open(path + ".tmp", "w") as f:
        json.dump({"objects": out}, f, indent=1)
        f.write("\n")
    os.replace(path + ".tmp", path)


if __name__ == "__main__":
    scene()
