#!/usr/bin/env python3
"""Plays missions 1 and 3 through the automation interface and saves the
documentation pictures: the start panel, the objective HUD while the crate is
carried, the bomb countdown, the wreck going off and the completion panel.

    python3 tools/missionsets/mission_screenshots.py build/test/app/saltmarrow docs/images
"""
import json
import math
import os
import subprocess
import sys
import tempfile


class Game:
    def __init__(self, exe, data_dir, mission):
        self.p = subprocess.Popen([exe, "--headless", "--automation", "--mission", str(mission), "--data-dir", data_dir,
                                   "--screenshot", os.path.join(data_dir, "last.png")],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

    def ask(self, **request):
        self.p.stdin.write(json.dumps(request) + "\n")
        self.p.stdin.flush()
        answer = json.loads(self.p.stdout.readline())
        if not answer.get("ok"):
            raise RuntimeError("%s -> %s" % (request, answer))
        return answer

    def step(self, frames):
        self.ask(cmd="step", frames=frames)

    def field(self, obj, comp, field):
        return self.ask(cmd="get", object=obj, component=comp, field=field)["value"]

    def flat(self, obj):
        v = self.field(obj, "Transform", "position")
        return (v[0], v[2]) if isinstance(v, list) else (v["x"], v["z"])

    def active(self, name):
        found = self.ask(cmd="find", name=name)["objects"]
        return bool(found) and found[0].get("active", False)

    def walk_to(self, target, within, until=None, frames=3600):
        for _ in range(0, frames, 4):
            if until and self.active(until):
                break
            px, pz = self.flat("Player")
            dx, dz = target[0] - px, target[1] - pz
            d = math.hypot(dx, dz)
            if d <= within:
                break
            a = self.field("CameraPivot", "Transform", "eulerAngles")
            yaw = math.radians(a[1] if isinstance(a, list) else a["y"])
            fx, fz = math.sin(yaw), math.cos(yaw)
            ux, uz = dx / d, dz / d
            self.ask(cmd="axis", name="Horizontal", value=ux * fz - uz * fx)
            self.ask(cmd="axis", name="Vertical", value=ux * fx + uz * fz)
            self.step(4)
        self.ask(cmd="axis", name="Horizontal", value=0)
        self.ask(cmd="axis", name="Vertical", value=0)

    def shot(self, path):
        self.ask(cmd="screenshot", path=path)
        print("wrote", path)

    def quit(self):
        self.ask(cmd="quit")
        self.p.wait()


def main():
    exe, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as data:
        g = Game(exe, data, 0)
        g.step(30)
        marker = g.flat("MissionEntryPoint1")
        g.walk_to(marker, 9.0)
        g.shot(os.path.join(out, "mission-marker-free-game.png"))
        g.walk_to(marker, 0.8)
        g.step(5)
        g.shot(os.path.join(out, "mission-marker-offer.png"))
        g.quit()

        g = Game(exe, data, 1)
        g.step(90)
        g.shot(os.path.join(out, "mission-start-panel.png"))
        g.step(200)
        camp = g.flat("CastawayCamp")
        g.walk_to(camp, 14.0)
        g.shot(os.path.join(out, "mission-objective-hud.png"))
        g.walk_to(camp, 1.0, until="MissionCompletePanel")
        g.step(60)
        g.shot(os.path.join(out, "mission-complete-panel.png"))
        g.quit()

        g = Game(exe, data, 3)
        g.step(300)
        g.walk_to(g.flat("WreckDigSite"), 1.0, until="BombTimer")
        g.walk_to(g.flat("CastawaySpot"), 2.0, frames=400)
        g.shot(os.path.join(out, "mission-bomb-countdown.png"))
        for _ in range(200):
            if g.active("Explosions"):
                break
            g.step(15)
        g.step(75)
        g.shot(os.path.join(out, "mission-wreck-explosion.png"))
        g.quit()


if __name__ == "__main__":
    main()
