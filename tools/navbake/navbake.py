#!/usr/bin/env python3
"""Bakes the free game's navigation mesh: runs the game headless for one frame
with SALTMARROW_NAVBAKE_OUT set, so the navmesh built from the shipped terrains
and props is written with each tile's input fingerprint. Same assets, same bytes.

usage: navbake.py SALTMARROW_EXECUTABLE [OUTPUT]
  OUTPUT defaults to assets/Navigation/FreeGame.navmesh in this repository."""
import os
import pathlib
import subprocess
import sys


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    root = pathlib.Path(__file__).resolve().parents[2]
    out = pathlib.Path(sys.argv[2] if len(sys.argv) == 3 else root / "assets/Navigation/FreeGame.navmesh").resolve()
    out.parent.mkdir(parents=True, exist_ok=True)
    tmp = out.with_suffix(".navmesh.tmp")
    tmp.unlink(missing_ok=True)
    env = dict(os.environ, SALTMARROW_NAVBAKE_OUT=str(tmp), SALTMARROW_ASSETS=str(root / "assets"))
    run = subprocess.run([sys.argv[1], "--headless", "--mission", "0", "--frames", "1"], env=env,
                         capture_output=True, text=True, timeout=300)
    if run.returncode != 0 or not tmp.exists():
        sys.stderr.write(run.stdout + run.stderr)
        print(f"navbake: the game did not write a navmesh (exit {run.returncode})", file=sys.stderr)
        tmp.unlink(missing_ok=True)
        return 1
    tmp.replace(out)  # only a whole file replaces the old one
    print(f"navbake: wrote {out} ({out.stat().st_size} bytes)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
