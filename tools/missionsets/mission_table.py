#!/usr/bin/env python3
"""Writes the mission table of docs/missions.md (between its chain-table markers) and a picture of
every mission's start in docs/images/missions/.

    xvfb-run -s "-screen 0 1280x720x24" python3 tools/missionsets/mission_table.py build/test/app/saltmarrow

For each mission 1-40: the island, type and target, what its object set holds (counted from the set's
prefab: enemies by kind, allies, emplacements, boats), the headless frame time averaged over the two
seconds after the start panel closes (enemies arriving), and a 1280x720 picture at that moment."""
import concurrent.futures
import json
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


class Game:
    def __init__(self, exe, mission, data, headless):
        args = [exe, "--automation", "--mission", str(mission), "--data-dir", data]
        if headless:
            args.insert(1, "--headless")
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


def measure(exe, mission_id, pictures):
    with tempfile.TemporaryDirectory(prefix="mission-table-") as data:
        g = Game(exe, mission_id, data, headless=True)
        g.ask(cmd="step", frames=2)
        mission = g.ask(cmd="get", object="MissionCurrentData", component="MissionCurrentData",
                        field="currentMission")["value"]
        g.ask(cmd="set", object="Player", component="Damageable", field="isGod", value=True)
        g.ask(cmd="step", frames=290)
        start = time.perf_counter()
        g.ask(cmd="step", frames=120)
        frame_ms = (time.perf_counter() - start) * 1000 / 120
        g.quit()
    with tempfile.TemporaryDirectory(prefix="mission-table-") as data:
        g = Game(exe, mission_id, data, headless=False)
        g.ask(cmd="step", frames=2)
        g.ask(cmd="set", object="Player", component="Damageable", field="isGod", value=True)
        g.ask(cmd="step", frames=300)
        g.ask(cmd="screenshot", path=os.path.join(pictures, "mission-%02d.png" % mission_id))
        g.quit()
    return mission_id, mission, frame_ms


def describe(counts):
    return ", ".join("%d %s" % (n, k) for k, n in sorted(counts.items()) if n) or "–"


def main():
    exe = sys.argv[1]
    pictures = os.path.join(ROOT, "docs", "images", "missions")
    os.makedirs(pictures, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
        results = sorted(pool.map(lambda i: measure(exe, i, pictures), range(1, 41)))
    rows = ["| # | Island | Type | Target | Enemies | Allies | Emplacements, boats | Headless frame | Start |",
            "|---|---|---|---|---|---|---|---|---|"]
    for mission_id, mission, frame_ms in results:
        enemies, allies, emplacements, boats = contents(mission_id)
        kit = describe(emplacements) + (", %d LandingBoat" % boats if boats else "")
        rows.append("| %d | %s | `%s` | %s%s | %s | %d | %s | %.2f ms | ![](images/missions/mission-%02d.png) |" % (
            mission_id, island_of(mission_id), mission["missionType"], mission["target"],
            " ×%d" % mission["targetAmount"] if mission["targetAmount"] else "", describe(enemies), allies,
            kit.lstrip(", ") or "–", frame_ms, mission_id))
    doc_path = os.path.join(ROOT, "docs", "missions.md")
    doc = open(doc_path).read()
    table = "<!-- chain-table -->\n" + "\n".join(rows) + "\n<!-- /chain-table -->"
    if "<!-- chain-table -->" in doc:
        doc = re.sub(r"<!-- chain-table -->.*?<!-- /chain-table -->", lambda _: table, doc, flags=re.S)
    else:
        doc += "\n## The whole chain\n\n" + table + "\n"
    open(doc_path, "w").write(doc)
    print("\n".join(rows))


if __name__ == "__main__":
    main()
