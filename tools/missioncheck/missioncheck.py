#!/usr/bin/env python3
"""Checks every mission's object set without playing it.

    python3 tools/missioncheck/missioncheck.py --game build/test/app/saltmarrow [--assets DIR]
                                               [--missions 1-40] [--jobs 4]

Each mission is loaded headless in the real game (one process per mission, a few at once) and read
through the automation interface: the object set is the mission's own, the player's spawn point is on
the navigation mesh, every enemy spawn point reaches the player by path, the objective pieces its type
needs exist and are reachable (by path, or by a jetpack hop from the end of a path), and the spawn
points hold enough enemies on the layer "Enemy" (whose deaths count) for the mission's targetAmount.
A mission the game itself refuses (its set or terrain did not load, its spawn point is far off the
mesh) fails with the game's own error line. One line per mission, then every problem;
the exit status is 1 when any mission has one."""
import argparse
import concurrent.futures
import json
import math
import os
import subprocess
import sys
import tempfile

ON_MESH = 1.5          # a spawn point this close to the mesh stands on it
ARRIVED = 2.5          # a path ending this close to its goal reaches it
JETPACK_ACROSS = 30.0  # what one jetpack hop covers from the end of a path
JETPACK_UP = 20.0


class Game:
    def __init__(self, exe, assets, mission, data_dir):
        args = [exe, "--headless", "--automation", "--mission", str(mission), "--data-dir", data_dir]
        if assets:
            args += ["--assets", assets]
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        self.p = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  text=True, env=env)

    def ask(self, request):
        self.p.stdin.write(json.dumps(request) + "\n")
        self.p.stdin.flush()
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise RuntimeError("the game ended while answering %s" % request.get("cmd"))
            try:
                answer = json.loads(line)
            except ValueError:
                continue  # a log line
            return answer

    def get(self, path, component, field):
        return self.ask({"cmd": "get", "object": path, "component": component, "field": field}).get("value")

    def find(self, **query):
        return self.ask(dict(query, cmd="find")).get("objects", [])

    def close(self):
        try:
            self.ask({"cmd": "quit"})
        except (RuntimeError, OSError):
            pass
        try:
            self.p.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.p.kill()


def vec(v):
    return [v["x"], v["y"], v["z"]] if isinstance(v, dict) else list(v)


def flat(a, b):
    return math.hypot(a[0] - b[0], a[2] - b[2])


def path(game, start, goal, snap=4.0):
    answer = game.ask({"cmd": "navpath", "from": start, "to": goal, "snap": snap})
    return answer.get("status", "invalid"), [vec(c) for c in answer.get("corners", [])]


def reaches(game, start, goal):
    """'path', 'jetpack' or None."""
    status, corners = path(game, start, goal)
    if status == "invalid" or not corners:
        return None
    end = corners[-1]
    if status == "complete" and flat(end, goal) <= ARRIVED and abs(end[1] - goal[1]) <= 3.0:
        return "path"
    if flat(end, goal) <= JETPACK_ACROSS and goal[1] - end[1] <= JETPACK_UP:
        return "jetpack"
    return None


def template_roots(assets, template):
    """The root objects of a spawn template's prefab and of the prefabs it copies, nearest first."""
    if not isinstance(template, dict) or "asset" not in template:
        return []
    roots, seen = [], set()
    name = template["asset"]
    while name and name not in seen:
        seen.add(name)
        try:
            doc = json.load(open(os.path.join(assets, name + ".prefab.json")))
        except (OSError, ValueError):
            break
        roots.append(doc["objects"][0])
        name = roots[-1].get("prefab")
    return roots


def template_has_boss(assets, template):
    """Whether a spawn template's prefab (or a prefab it copies) carries Boss."""
    return any(c.get("type") == "Boss" for root in template_roots(assets, template) for c in root.get("components", []))


def template_layer(assets, template):
    """The layer a spawned character stands on: only deaths on "Enemy" count toward a kill mission."""
    for root in template_roots(assets, template):
        if "layer" in root:
            return root["layer"]
    return "Default"


def check_mission(exe, assets, mission_id, game_assets=None):
    problems = []
    summary = {}
    with tempfile.TemporaryDirectory(prefix="missioncheck-") as data:
        game = Game(exe, game_assets, mission_id, data)
        try:
            game.ask({"cmd": "step", "frames": 3})
            # The game's own refusal (a set or terrain that did not load, a spawn point far off the
            # navigation mesh): it goes back to the menu, and that is the first problem to tell.
            for line in game.ask({"cmd": "log"}).get("lines", []):
                if line.get("level") == "error" and "cannot be played" in line.get("text", ""):
                    problems.append("the game refuses it: " + line["text"])
                if line.get("level") == "warning" and "is off the navigation mesh; moved" in line.get("text", ""):
                    problems.append("the player's spawn point is off the navigation mesh (the game moved it: %s)" %
                                    line["text"])
            current = game.get("MissionCurrentData", "MissionCurrentData", "current")
            mission = game.get("MissionCurrentData", "MissionCurrentData", "currentMission") or {}
            sets = game.find(name="Mission%d(Clone)" % mission_id)
            if current != mission_id or not sets:
                return mission_id, {}, problems + ["no object set for mission %d (the game started mission %s)" %
                                                   (mission_id, current)]
            root = sets[0]["path"]
            inside = lambda objects: [o for o in objects if o["path"].startswith(root + "/")]
            kind = mission.get("missionType", "")
            summary["type"] = kind

            spawns = inside(game.find(component="PlayerSpawnPoint"))
            if not spawns:
                return mission_id, summary, ["the object set has no PlayerSpawnPoint"]
            spawn = vec(spawns[0]["position"])
            where_from = "the player's spawn point"
            exits = inside(game.find(tag="ExitPoint"))
            if exits:
                # The player starts aboard a landing boat: play starts where the boat lets them off.
                spawn = vec(exits[0]["position"])
                where_from = "the boat's exit point"
            status, corners = path(game, spawn, spawn, snap=ON_MESH)
            if status == "invalid" or not corners or flat(corners[0], spawn) > ON_MESH:
                problems.append("%s %s is off the navigation mesh" % (where_from, fmt(spawn)))

            enemies = 0
            boss = False
            for point in inside(game.find(component="EnemySpawnPoint")):
                where = vec(point["position"])
                fields = game.ask({"cmd": "get", "object": point["path"], "component": "EnemySpawnPoint"}).get(
                    "fields", {})
                count = int(fields.get("howManySpawn", 0))
                template = fields.get("spawnTemplate")
                if not template:
                    problems.append("%s has no spawn template" % point["name"])
                    continue
                if template_layer(assets, template) == "Enemy":
                    enemies += count
                elif kind == "enemies" and count > 0:
                    problems.append("%s makes %s characters on the layer %s, whose deaths do not count" %
                                    (point["name"], template.get("asset", "?").rsplit("/", 1)[-1],
                                     template_layer(assets, template)))
                boss = boss or template_has_boss(assets, template)
                if count > 0 and reaches(game, where, spawn) != "path":
                    problems.append("enemies of %s at %s find no path to the player" % (point["name"], fmt(where)))
            summary["enemies"] = enemies
            amount = int(mission.get("targetAmount", 0))
            if kind == "enemies" and enemies < amount:
                problems.append("%d enemies can spawn; the mission needs %d kills" % (enemies, amount))
            if kind == "boss" and not boss:
                problems.append("no enemy spawn point makes a character with Boss")

            if kind in ("deliver", "steal", "detonate"):
                pieces = inside(game.find(component="DeliveryObject")) + inside(game.find(component="StealTarget"))
                goals = inside(game.find(component="DeliveryTarget"))
                if not pieces:
                    problems.append("a %s mission without a package (DeliveryObject or StealTarget)" % kind)
                if not goals:
                    problems.append("a %s mission without a destination (DeliveryTarget)" % kind)
                for piece in pieces + goals:
                    carried = game.ask({"cmd": "get", "object": piece["path"], "component": "DeliveryObject",
                                        "field": "havePackage"}).get("value") is True
                    if carried:
                        summary.setdefault("reached", []).append("%s carried" % piece["name"])
                        continue
                    where = vec(piece["position"])
                    how = reaches(game, spawn, where)
                    if not how:
                        problems.append("%s at %s cannot be reached from the spawn point" % (piece["name"], fmt(where)))
                    summary.setdefault("reached", []).append("%s by %s" % (piece["name"], how))
                if kind == "detonate" and not game.find(component="DetonateTarget"):
                    problems.append("a detonate mission without a DetonateTarget")
        except RuntimeError as error:
            problems.append(str(error))
        finally:
            game.close()
    return mission_id, summary, problems


def fmt(p):
    return "(%.1f, %.1f, %.1f)" % tuple(p)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--game", required=True, help="the saltmarrow executable")
    parser.add_argument("--assets", default=None, help="asset folder (default: the game's own)")
    parser.add_argument("--missions", default="1-40", help="a range A-B or one id")
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    first, _, last = args.missions.partition("-")
    ids = list(range(int(first), int(last or first) + 1))
    assets = args.assets or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        results = sorted(pool.map(lambda i: check_mission(args.game, assets, i, args.assets), ids))
    for mission_id, summary, problems in results:
        line = "mission %2d %-8s enemies %3s  %s" % (mission_id, summary.get("type", "?"), summary.get("enemies", "-"),
                                                    "ok" if not problems else "FAILED")
        print(line)
        for p in problems:
            print("    " + p)
        failed += bool(problems)
    print("%d of %d missions pass" % (len(ids) - failed, len(ids)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
