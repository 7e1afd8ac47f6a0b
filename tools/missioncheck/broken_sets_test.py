#!/usr/bin/env python3
"""missioncheck refuses broken object sets: on a copy of the assets, mission 2 gets too few
enemies, mission 7's spawn point is moved out over the open sea, mission 11 loses its boss,
mission 13's set leaves the mission list, mission 4's squads are allies (their deaths count for
nothing), mission 10's first squad stands out at sea, mission 6 loses its destination, mission 23's
destination lies out at sea, mission 20's set file and mission 17's terrain (the ship's deck) are gone.
Each must fail with its own reason; mission 5, left alone, still passes.

    python3 tools/missioncheck/broken_sets_test.py --game build/test/app/saltmarrow"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))


def edit(folder, name, change):
    path = os.path.join(folder, "Resources", "Prefabs", "Missions", name + ".prefab.json")
    doc = json.load(open(path))
    change(doc["objects"][0])
    json.dump(doc, open(path, "w"))


def too_few(root):
    for child in root["children"]:
        for c in child.get("components", []):
            if c["type"] == "EnemySpawnPoint":
                c["fields"]["howManySpawn"] = 0


def out_to_sea(root):
    for child in root["children"]:
        if child["name"] == "PlayerSpawnPoint":
            child["position"] = [600.0, 4.1, 600.0]


def no_boss(root):
    root["children"] = [c for c in root["children"] if "Boss" not in c["name"]]


def without_set_13(root):
    holder = next(c for c in root["children"] if c["name"] == "MissionHolder")
    fields = holder["components"][0]["fields"]
    fields["missions"] = [m for m in fields["missions"] if not m["asset"].endswith("/Mission13")]


def allies_instead(root):
    for child in root["children"]:
        for c in child.get("components", []):
            if c["type"] == "EnemySpawnPoint":
                c["fields"]["spawnTemplate"] = {"asset": "Resources/Prefabs/Characters/FriendlyPirate"}


def squad_at_sea(root):
    squad = next(c for c in root["children"] if any(x["type"] == "EnemySpawnPoint" for x in c.get("components", [])))
    squad["position"] = [600.0, 4.1, 600.0]


def no_destination(root):
    root["children"] = [c for c in root["children"]
                        if not any(x["type"] == "DeliveryTarget" for x in c.get("components", []))]


def destination_at_sea(root):
    for child in root["children"]:
        if any(x["type"] == "DeliveryTarget" for x in child.get("components", [])):
            child["position"] = [1300.0, 4.1, 1300.0]


EXPECTED = {
    2: "enemies can spawn; the mission needs 3 kills",
    7: "is off the navigation mesh",
    11: "no enemy spawn point makes a character with Boss",
    13: "mission 13 cannot be played: no object set for it (an entry of the scene's list could not be loaded)",
    4: "whose deaths do not count",
    10: "find no path to the player",
    6: "a deliver mission without a destination (DeliveryTarget)",
    23: "cannot be reached from the spawn point",
    20: "the game refuses it: GameManager: mission 20 cannot be played: no object set for it (an entry of the scene's list could not be loaded)",
    17: "the game refuses it: GameManager: mission 17 cannot be played: its terrain (slot 17",
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="missioncheck-broken-") as scratch:
        assets = os.path.join(scratch, "assets")
        shutil.copytree(ASSETS, assets)
        edit(assets, "Mission2", too_few)
        edit(assets, "Mission7", out_to_sea)
        edit(assets, "Mission11", no_boss)
        edit(assets, "MissionFlow", without_set_13)
        edit(assets, "Mission4", allies_instead)
        edit(assets, "Mission10", squad_at_sea)
        edit(assets, "Mission6", no_destination)
        edit(assets, "Mission23", destination_at_sea)
        os.remove(os.path.join(assets, "Resources", "Prefabs", "Missions", "Mission20.prefab.json"))
        os.remove(os.path.join(assets, "Resources", "Prefabs", "World", "BritishShipDeck.prefab.json"))
        failures = []
        for mission, reason in sorted(EXPECTED.items()) + [(5, None)]:
            run = subprocess.run([sys.executable, os.path.join(HERE, "missioncheck.py"), "--game", args.game,
                                  "--assets", assets, "--missions", str(mission)],
                                 capture_output=True, text=True, timeout=300)
            print(run.stdout, end="")
            if reason is None:
                if run.returncode != 0:
                    failures.append("mission 5 was left alone but fails")
            elif run.returncode != 1 or reason not in run.stdout:
                failures.append("mission %d: expected a failure saying '%s' (exit %d)" % (mission, reason,
                                                                                          run.returncode))
    for f in failures:
        print("FAILED: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
