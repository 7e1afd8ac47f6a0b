#!/usr/bin/env python3
"""Bakes the navigation mesh of every terrain slot that names a bake: for each,
runs the game headless for one frame of the mission that loads it (slot 0, the
free game, with mission 0; slot N with mission N) with SALTMARROW_NAVBAKE_OUT
set, so the navmesh built from the shipped terrains and props is written with
each tile's input fingerprint. Same assets, same bytes. A slot's terrain prefab
names its bake (its NavMeshBakeReference's bakedFile), so the game loads the
bake with the terrain.

A tile is stale when the fingerprint of its input triangles differs from the one
baked with it (file times play no part: git keeps none); the game rebuilds the
stale tiles of an old bake and reuses the rest, so baking again mends it.

usage: navbake.py SALTMARROW_EXECUTABLE [OUTPUT_FOLDER]
       navbake.py --check SALTMARROW_EXECUTABLE
  OUTPUT_FOLDER defaults to assets/ of this repository (each bake goes to its
  asset path below it, e.g. Navigation/FreeGame.navmesh).
  --check writes nothing: exit 0 when every shipped bake is current, 1 when one
  is missing, damaged or stale (then run without --check)."""
import json
import os
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"
TERRAIN_SLOTS = ASSETS / "Resources/Prefabs/Missions/MissionFlow.prefab.json"


def baked_slots():
    """(slot, bake asset path) of every terrain slot whose prefab names a bake, in slot order."""
    flow = json.loads(TERRAIN_SLOTS.read_text())
    holder = next(o for o in flow["objects"][0]["children"] if o["name"] == "LevelAssets")
    slots = next(c for c in holder["components"] if c["type"] == "MissionsReferenceHolder")["fields"]["missions"]
    out = []
    for slot, entry in enumerate(slots):
        if not entry:
            continue
        prefab = json.loads((ASSETS / (entry["asset"] + ".prefab.json")).read_text())
        for c in prefab["objects"][0].get("components", []):
            if c["type"] == "NavMeshBakeReference" and c["fields"].get("bakedFile"):
                out.append((slot, c["fields"]["bakedFile"]))
    return out


def run_game(exe, mission, out=None):
    env = dict(os.environ, SALTMARROW_ASSETS=str(ASSETS), SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    env.pop("SALTMARROW_NAVBAKE_OUT", None)
    if out:
        env["SALTMARROW_NAVBAKE_OUT"] = str(out)
    return subprocess.run([exe, "--headless", "--mission", str(mission), "--frames", "1"], env=env,
                          capture_output=True, text=True, timeout=300)


def bake_line(run):
    """What the game said about the bake it found."""
    for line in (run.stdout + run.stderr).splitlines():
        if "Navigation: baked navmesh" in line:
            return line.strip()
    return None


def is_current(line, asset):
    """The game used this slot's own bake and rebuilt no tile."""
    return (line is not None and f"{asset}:" in line and re.search(r" tiles reused, 0 rebuilt( |$)", line) is not None
            and "stale" not in line and "at run time" not in line)


def check(exe, slots):
    current = True
    for slot, asset in slots:
        run = run_game(exe, slot)
        line = bake_line(run)
        if run.returncode != 0 or not line:
            sys.stderr.write(run.stdout + run.stderr)
            print(f"navbake: slot {slot}: the game did not report on its navmesh (exit {run.returncode})",
                  file=sys.stderr)
            current = False
            continue
        print(f"navbake: slot {slot}: {line}")
        ok = is_current(line, asset)
        print(f"navbake: slot {slot}: {asset} is " + ("current" if ok else "out of date"))
        current = current and ok
    print("navbake: the shipped bakes are current" if current else "navbake: a shipped bake is out of date")
    return 0 if current else 1


def bake(exe, slots, folder):
    for slot, asset in slots:
        out = (folder / asset).resolve()
        out.parent.mkdir(parents=True, exist_ok=True)
        tmp = out.with_suffix(".navmesh.tmp")
        tmp.unlink(missing_ok=True)
        run = run_game(exe, slot, tmp)
        if run.returncode != 0 or not tmp.exists():
            sys.stderr.write(run.stdout + run.stderr)
            print(f"navbake: slot {slot}: the game did not write a navmesh (exit {run.returncode})", file=sys.stderr)
            tmp.unlink(missing_ok=True)
            return 1
        if line := bake_line(run):
            print(f"navbake: slot {slot}: the old bake: {line}")
        tmp.replace(out)  # only a whole file replaces the old one
        print(f"navbake: slot {slot}: wrote {out} ({out.stat().st_size} bytes)")
    return 0


def main():
    args = sys.argv[1:]
    checking = bool(args) and args[0] == "--check"
    if checking:
        args = args[1:]
    if len(args) not in ((1,) if checking else (1, 2)):
        print(__doc__, file=sys.stderr)
        return 2
    slots = baked_slots()
    if not slots:
        print(f"navbake: no terrain slot of {TERRAIN_SLOTS} names a bake", file=sys.stderr)
        return 1
    if checking:
        return check(args[0], slots)
    return bake(args[0], slots, pathlib.Path(args[1]) if len(args) == 2 else ASSETS)


if __name__ == "__main__":
    sys.exit(main())
