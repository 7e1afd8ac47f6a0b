#!/usr/bin/env python3
"""Checks that the committed assets are what their generators write.

Copies tools/ and assets/ into a scratch folder, runs each scene and prefab
generator there (they find the assets next to themselves), and fails on any file
the run changed, added or removed. A generator edited without running it, or an
asset edited by hand that its generator would overwrite, shows up here rather than
on the next developer's run.
"""
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))

# In the order a full regeneration runs them: later ones read the game scene the
# earlier ones write into.
GENERATORS = [
    "tools/npcgen/make_characters.py",
    "tools/menugen/make_menus.py",
    "tools/shopgen/make_shop.py",
    "tools/hudgen/make_wanted_stars.py",
    "tools/combatgen/make_combat_assets.py",
    "tools/npcgen/make_skirmish.py",
    "tools/missionsets/wreck_isle_missions.py",
    "tools/missionsets/chain_missions.py",
]


def tree(base):
    files = {}
    for folder, _, names in os.walk(base):
        for name in names:
            path = os.path.join(folder, name)
            files[os.path.relpath(path, base)] = path
    return files


def main():
    scratch = tempfile.mkdtemp(prefix="saltmarrow-assetcheck-")
    try:
        for part in ("tools", "assets"):
            shutil.copytree(os.path.join(ROOT, part), os.path.join(scratch, part),
                            ignore=shutil.ignore_patterns("__pycache__"))
        for generator in GENERATORS:
            run = subprocess.run([sys.executable, os.path.join(scratch, generator)], cwd=scratch,
                                 capture_output=True, text=True)
            if run.returncode != 0:
                print(f"{generator} failed ({run.returncode}):\n{run.stdout}{run.stderr}")
                return 1
        before = tree(os.path.join(ROOT, "assets"))
        after = tree(os.path.join(scratch, "assets"))
        problems = [f"changed: assets/{p}" for p in sorted(before.keys() & after.keys())
                    if not filecmp.cmp(before[p], after[p], shallow=False)]
        problems += [f"written but not committed: assets/{p}" for p in sorted(after.keys() - before.keys())]
        problems += [f"committed but no longer written: assets/{p}" for p in sorted(before.keys() - after.keys())]
        if problems:
            print("The committed assets differ from what their generators write; run the generators "
                  "(list in tools/assetcheck/generated_assets_current.py) and commit the result:")
            print("\n".join("  " + p for p in problems))
            return 1
        print(f"assetcheck: {len(GENERATORS)} generators reproduce the committed assets")
        return 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
