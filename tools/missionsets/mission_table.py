#!/usr/bin/env python3
"""Writes the mission table of docs/missions.md (between its chain-table markers), the per-mission
figures of docs/benchmarks.md (between its mission-figures markers) and a picture of every mission's
start in docs/images/missions/.

    xvfb-run -s "-screen 0 1280x720x24" python3 tools/missionsets/mission_table.py build/test/app/saltmarrow [--missions 1-40] [--jobs 3] [--no-pictures]

For each mission 1-40: the island, type and target, what its object set holds (counted from the set's
prefab: enemies by kind, allies, emplacements, boats), and four figures taken in the real game:

- the load: process start to the end of the first frame headless (scene, terrains, navigation mesh
  from its bake, the object set);
- the headless frame at the mission's busiest moment: the player (made invulnerable) stands at every
  enemy spawn point until it has sent all its copies, then at the spawn point nearest their middle,
  and 120 frames are timed with every enemy alive and fighting;
- the same moment drawn by OpenGL in a 1280x720 window (Mesa llvmpipe under Xvfb, real clock), 60
  frames timed one by one, with the render stage's share and the draws and triangles of a frame;
- resident memory at that moment, headless and drawn.

Headless runs go `--jobs` at a time (3; 1 on a busy machine); drawn runs one at a time (llvmpipe uses every core). The load average
is noted with each drawn figure: other builds on the machine slow llvmpipe down."""
import concurrent.futures
import json
import math
import os
import re
import subprocess
import sys
import tempfile
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
MISSIONS = os.path.join(ROOT, "assets", "Resources", "Prefabs", "Missions")
LAYOUT = json.load(open(os.path.join(ROOT, "assets", "Terrain", "Archipelago.layout.json")))
EMPLACEMENTS = ("CannonTower", "SwivelGun", "Broadside")
HOSTILE = ("EnemyBehaviour", "RangedBehaviour")


class Game:
    def __init__(self, exe, mission, data, headless):
        args = [exe, "--automation", "--mission", str(mission), "--data-dir", data]
        if headless:
            args.insert(1, "--headless")
        self.started = time.perf_counter()
        self.p = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  text=True, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))

    def ask(self, **request):
        self.p.stdin.write(json.dumps(request) + "\n")
        self.p.stdin.flush()
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise RuntimeError("the game ended")
            try:
                return json.loads(line)
            except ValueError:
                pass

    def get(self, obj, component, field):
        return self.ask(cmd="get", object=obj, component=component, field=field).get("value")

    def position(self, obj):
        v = self.get(obj, "Transform", "position")
        return v if isinstance(v, list) else [v["x"], v["y"], v["z"]]

    def rss_mb(self):
        for line in open("/proc/%d/status" % self.p.pid):
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
        return 0.0

    def quit(self):
        self.ask(cmd="quit")
        self.p.wait(timeout=30)


def island_of(mission_id):
    if mission_id == 17:
        return "Open sea"
    for i in LAYOUT["islands"]:
        first, last = i["missions"]
        if first <= mission_id <= last:
            return i.get("title", i["name"])
    return "?"


def contents(mission_id):
    """Counts of what the set's prefab holds."""
    doc = json.load(open(os.path.join(MISSIONS, "Mission%d.prefab.json" % mission_id)))
    enemies, allies, emplacements, boats = {}, 0, {}, 0
    for child in doc["objects"][0].get("children", []):
        prefab = child.get("prefab", "")
        for c in child.get("components", []):
            f = c.get("fields", {})
            if c["type"] == "EnemySpawnPoint":
                kind = f["spawnTemplate"]["asset"].rsplit("/", 1)[-1]
                enemies[kind] = enemies.get(kind, 0) + f.get("howManySpawn", 0)
            if c["type"] == "FreeGameSpawnPoint" and f.get("ally", True):
                allies += 1
        kind = prefab.rsplit("/", 1)[-1]
        if kind in EMPLACEMENTS:
            emplacements[kind] = emplacements.get(kind, 0) + 1
        if kind == "LandingBoat":
            boats += 1
    return enemies, allies, emplacements, boats


def stand(g, at):
    g.ask(cmd="set", object="Player", component="Transform", field="position", value=[at[0], at[1] + 0.5, at[2]])


def alive_enemies(g):
    count = 0
    for kind in HOSTILE:
        for o in g.ask(cmd="find", component=kind).get("objects", []):
            if o.get("active") and (g.get(o["path"], "Damageable", "currentHitPoints") or 0) > 0:
                count += 1
    return count


def busiest_moment(g, frames_per_check):
    """Calls every spawn point's copies out, then stands among them; returns how many are alive."""
    points = [o["path"] for o in g.ask(cmd="find", component="EnemySpawnPoint").get("objects", [])]
    places = {p: g.position(p) for p in points}
    for p in points:
        stand(g, places[p])
        for _ in range(40):  # a copy every 2 s: at most 80 s at one point
            g.ask(cmd="step", frames=frames_per_check)
            if (g.get(p, "EnemySpawnPoint", "spawnedCount") or 0) >= (g.get(p, "EnemySpawnPoint", "howManySpawn") or 0):
                break
    if places:
        mid = [sum(v[k] for v in places.values()) / len(places) for k in range(3)]
        stand(g, min(places.values(), key=lambda v: math.dist(v, mid)))
    g.ask(cmd="step", frames=frames_per_check * 3)
    return alive_enemies(g)


def start_moment(g):
    g.ask(cmd="step", frames=2)
    g.ask(cmd="set", object="Player", component="Damageable", field="isGod", value=True)
    g.ask(cmd="step", frames=290)


def measure_headless(exe, mission_id):
    with tempfile.TemporaryDirectory(prefix="mission-table-") as data:
        g = Game(exe, mission_id, data, headless=True)
        g.ask(cmd="step", frames=1)
        load_s = time.perf_counter() - g.started
        mission = g.get("MissionCurrentData", "MissionCurrentData", "currentMission")
        start_moment(g)
        alive = busiest_moment(g, 60)
        start = time.perf_counter()
        g.ask(cmd="step", frames=120)
        frame_ms = (time.perf_counter() - start) * 1000 / 120
        rss = g.rss_mb()
        g.quit()
    return {"mission": mission, "load": load_s, "headless": frame_ms, "alive": alive, "rssHeadless": rss}


def measure_drawn(exe, mission_id, pictures):
    with tempfile.TemporaryDirectory(prefix="mission-table-") as data:
        g = Game(exe, mission_id, data, headless=False)
        start_moment(g)
        if pictures:
            g.ask(cmd="screenshot", path=os.path.join(pictures, "mission-%02d.png" % mission_id))
        busiest_moment(g, 20)
        frames, render = [], []
        for _ in range(60):
            t = time.perf_counter()
            g.ask(cmd="step", frames=1)
            frames.append((time.perf_counter() - t) * 1000)
            render.append(g.ask(cmd="timings")["milliseconds"].get("Render", 0.0))
        stats = g.ask(cmd="renderstats")
        rss = g.rss_mb()
        g.quit()
    frames.sort()
    return {"drawn": sum(frames) / len(frames), "drawnMedian": frames[len(frames) // 2],
            "render": sum(render) / len(render), "drawCalls": stats.get("drawCalls", 0),
            "triangles": stats.get("triangles", 0), "rssDrawn": rss, "loadavg": os.getloadavg()[0]}


def describe(counts):
    return ", ".join("%d %s" % (n, k) for k, n in sorted(counts.items()) if n) or "–"


def replace_between(path, marker, body, heading):
    doc = open(path).read()
    block = "<!-- %s -->\n%s\n<!-- /%s -->" % (marker, body, marker)
    if "<!-- %s -->" % marker in doc:
        doc = re.sub(r"<!-- %s -->.*?<!-- /%s -->" % (marker, marker), lambda _: block, doc, flags=re.S)
    else:
        doc += "\n%s\n\n%s\n" % (heading, block)
    open(path, "w").write(doc)


def parse_range(text):
    first, _, last = text.partition("-")
    return list(range(int(first), int(last or first) + 1))


def main():
    exe = sys.argv[1]
    ids = parse_range(sys.argv[sys.argv.index("--missions") + 1]) if "--missions" in sys.argv else list(range(1, 41))
    pictures = None if "--no-pictures" in sys.argv else os.path.join(ROOT, "docs", "images", "missions")
    if pictures:
        os.makedirs(pictures, exist_ok=True)
    jobs = int(sys.argv[sys.argv.index("--jobs") + 1]) if "--jobs" in sys.argv else 3
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        headless = dict(zip(ids, pool.map(lambda i: measure_headless(exe, i), ids)))
    results = {}
    for i in ids:
        results[i] = dict(headless[i], **measure_drawn(exe, i, pictures))
        r = results[i]
        print("mission %d: load %.2f s, headless %.2f ms (%d alive), drawn %.1f ms (render %.1f, %d draws, %d tris), "
              "RSS %.0f / %.0f MB, load average %.0f" % (i, r["load"], r["headless"], r["alive"], r["drawn"], r["render"],
                                                         r["drawCalls"], r["triangles"], r["rssHeadless"], r["rssDrawn"],
                                                         r["loadavg"]), flush=True)
    if ids != list(range(1, 41)):
        return
    rows = ["| # | Island | Type | Target | Enemies | Allies | Emplacements, boats | Headless frame | Mesa draw | Start |",
            "|---|---|---|---|---|---|---|---|---|---|"]
    figures = ["| # | Island | Enemies alive | Load | Headless frame | Mesa frame (median) | fps | Render stage | Draws | "
               "Triangles | RSS headless / drawn | Load average |",
               "|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for i in ids:
        r = results[i]
        mission = r["mission"]
        enemies, allies, emplacements, boats = contents(i)
        kit = describe(emplacements) + (", %d LandingBoat" % boats if boats else "")
        rows.append("| %d | %s | `%s` | %s%s | %s | %d | %s | %.2f ms | %.1f ms | ![](images/missions/mission-%02d.png) |" % (
            i, island_of(i), mission["missionType"], mission["target"],
            " ×%d" % mission["targetAmount"] if mission["targetAmount"] else "", describe(enemies), allies,
            kit.lstrip(", ") or "–", r["headless"], r["drawn"], i))
        figures.append("| %d | %s | %d | %.2f s | %.2f ms | %.1f ms (%.1f) | %.0f | %.1f ms | %d | %d | %.0f / %.0f MB | %.0f |" % (
            i, island_of(i), r["alive"], r["load"], r["headless"], r["drawn"], r["drawnMedian"], 1000.0 / r["drawn"],
            r["render"], r["drawCalls"], r["triangles"], r["rssHeadless"], r["rssDrawn"], r["loadavg"]))
    replace_between(os.path.join(ROOT, "docs", "missions.md"), "chain-table", "\n".join(rows), "## The whole chain")
    replace_between(os.path.join(ROOT, "docs", "benchmarks.md"), "mission-figures", "\n".join(figures),
                    "## Every mission (`tools/missionsets/mission_table.py`)")
    print("\n".join(figures))


if __name__ == "__main__":
    main()
