"""Pieces of the shipped game scene that the demo scenes (CombatRange, Skirmish) reuse,
so a demo plays with the same player, HUD and managers as the game."""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))


def game_objects(keep):
    """The game scene's top-level objects named in `keep`, the player moved to the
    origin facing +z and its health-bar listeners dropped (the bar is not in a demo)."""
    game = json.load(open(os.path.join(ROOT, "assets", "Scenes", "Game.scene.json")))
    objects = [o for o in game["objects"] if o.get("name") in keep]
    for o in objects:
        if o.get("name") == "Player":
            o["position"] = [0, 0.05, 0]
            o["rotation"] = [0, 0, 0]
            for c in o["components"]:
                if c["type"] == "Damageable":
                    for k in [k for k in c.get("fields", {}) if k.startswith("On")]:
                        del c["fields"][k]
    return objects
