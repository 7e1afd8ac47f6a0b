#!/usr/bin/env python3
"""Bakes the free game's navigation mesh: runs the game headless for one frame
with SALTMARROW_NAVBAKE_OUT set, so the navmesh built from the shipped terrains
and props is written with each tile's input fingerprint. Same assets, same bytes.
A tile is stale when the fingerprint of its input triangles differs from the one
baked with it (file times play no part: git keeps none); the game rebuilds the
stale tiles of an old bake and reuses the rest, so baking again mends it.

usage: navbake.py SALTMARROW_EXECUTABLE [OUTPUT]
       navbake.py --check SALTMARROW_EXECUTABLE
  OUTPUT defaults to assets/Navigation/FreeGame.navmesh in this repository.
  --check writes nothing: exit 0 when the shipped bake is current, 1 when it is
  missing, damaged or stale (then run without --check)."""
import os
import pathlib
import subprocess
import sys


def run_game(exe, root, out=None):
    env = dict(os.environ, SALTMARROW_ASSETS=str(root / "assets"), SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    env.pop("SALTMARROW_NAVBAKE_OUT", None)
    if out:
        env["SALTMARROW_NAVBAKE_OUT"] = str(out)
    return subprocess.run([exe, "--headless", "--mission", "0", "--frames", "1"], env=env, capture_output=True,
                          text=True, timeout=300)


def bake_line(run):
    """What the game said about the bake it found."""
    for line in (run.stdout + run.stderr).splitlines():
        if "Navigation: baked navmesh" in line:
            return line.strip()
    return None


def main():
    args = sys.argv[1:]
    check = bool(args) and args[0] == "--check"
    if check:
        args = args[1:]
    if len(args) not in ((1,) if check else (1, 2)):
        print(__doc__, file=sys.stderr)
        return 2
    root = pathlib.Path(__file__).resolve().parents[2]
    if check:
        run = run_game(args[0], root)
        line = bake_line(run)
        if run.returncode != 0 or not line:
            sys.stderr.write(run.stdout + run.stderr)
            print(f"navbake: the game did not report on its navmesh (exit {run.returncode})", file=sys.stderr)
            return 1
        print(line)
        current = "stale" not in line and "at run time" not in line and line.endswith(" 0 rebuilt")
        print("navbake: the shipped bake is current" if current else "navbake: the shipped bake is out of date")
        return 0 if current else 1

    out = pathlib.Path(args[1] if len(args) == 2 else root / "assets/Navigation/FreeGame.navmesh").resolve()
    out.parent.mkdir(parents=True, exist_ok=True)
    tmp = out.with_suffix(".navmesh.tmp")
    tmp.unlink(missing_ok=True)
    run = run_game(args[0], root, tmp)
    if run.returncode != 0 or not tmp.exists():
        sys.stderr.write(run.stdout + run.stderr)
        print(f"navbake: the game did not write a navmesh (exit {run.returncode})", file=sys.stderr)
        tmp.unlink(missing_ok=True)
        return 1
    if line := bake_line(run):
        print(f"navbake: the old bake: {line}")
    tmp.replace(out)  # only a whole file replaces the old one
    print(f"navbake: wrote {out} ({out.stat().st_size} bytes)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
