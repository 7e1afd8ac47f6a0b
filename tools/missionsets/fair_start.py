#!/usr/bin/env python3
"""How fair each mission's start is to a player who stands still.

    python3 tools/missionsets/fair_start.py --game build/test/app/saltmarrow [--assets DIR] [--missions 1-40]
                                               [--seconds 20] [--fair 5]

Each mission is started headless in the real game; the player is left alone while the clock runs half a
second at a time. One row per mission: the ground distance from the player's spawn point to the nearest
enemy spawn point and to the nearest emplacement, and when the player first loses hit points (or "none"
when nothing reaches them in the time). The exit status is 1 when a mission hurts the player sooner
than --fair seconds."""
import argparse
import concurrent.futures
import math
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "missioncheck"))
from missioncheck import Game, flat, vec  # noqa: E402

EMPLACEMENTS = ("Broadside", "CannonTower", "SwivelGun")


def measure(exe, assets, mission_id, seconds):
    with tempfile.TemporaryDirectory(prefix="fairstart-") as data:
        game = Game(exe, assets, mission_id, data)
        try:
            game.ask({"cmd": "step", "frames": 2})
            sets = game.find(name="Mission%d(Clone)" % mission_id)
            root = sets[0]["path"] + "/" if sets else "?"
            inside = lambda objects: [o for o in objects if o["path"].startswith(root)]
            spawns = inside(game.find(component="PlayerSpawnPoint"))
            spawn = vec(spawns[0]["position"]) if spawns else None
            near = lambda objects: min((flat(vec(o["position"]), spawn) for o in objects), default=None)
            enemy = near(inside(game.find(component="EnemySpawnPoint"))) if spawn else None
            placed = [o for kind in EMPLACEMENTS for k in range(4) for o in inside(game.find(name="%s%d" % (kind, k)))]
            emplaced = near(placed) if spawn else None
            player = (game.find(tag="Player") or [{}])[0].get("path")
            hit = None
            start = game.get(player, "Damageable", "currentHitPoints") if player else None
            for half in range(1, 2 * seconds + 1):
                game.ask({"cmd": "step", "frames": 30})
                now = game.get(player, "Damageable", "currentHitPoints") if player else None
                if start is not None and now is not None and now < start:
                    hit = half / 2.0
                    break
            return mission_id, enemy, emplaced, hit, start
        finally:
            game.close()


def span(text):
    a, _, b = text.partition("-")
    return range(int(a), int(b or a) + 1)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--game", required=True)
    ap.add_argument("--assets", help="another asset folder than the one the game ships with")
    ap.add_argument("--missions", default="1-40")
    ap.add_argument("--seconds", type=int, default=20)
    ap.add_argument("--fair", type=float, default=5.0)
    ap.add_argument("--jobs", type=int, default=4)
    args = ap.parse_args()
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        rows = sorted(pool.map(lambda m: measure(args.game, args.assets, m, args.seconds), span(args.missions)))
    fmt = lambda d: "-" if d is None else "%.0f m" % d
    print("| Mission | Nearest enemy spawn | Nearest emplacement | First damage to a standing player |")
    print("|---|---|---|---|")
    unfair = []
    for mission_id, enemy, emplaced, hit, start in rows:
        print("| %d | %s | %s | %s |" % (mission_id, fmt(enemy), fmt(emplaced),
                                        "none in %d s" % args.seconds if hit is None else "%.1f s" % hit))
        if start is None:
            unfair.append("mission %d: no player hit points to read" % mission_id)
        elif hit is not None and hit < args.fair:
            unfair.append("mission %d hurts a standing player after %.1f s" % (mission_id, hit))
    for line in unfair:
        print(line, file=sys.stderr)
    return 1 if unfair else 0


if __name__ == "__main__":
    sys.exit(main())
