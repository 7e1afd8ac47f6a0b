#!/usr/bin/env python3
"""Takes the pictures of the open world for the documentation: the whole ring
from above, each island at ground level and the ring from the British ship's
spot at sea (Haven as its silhouette), in the free game.

    xvfb-run -s "-screen 0 1280x720x24" python3 tools/worldgen/world_screenshots.py build/test/app/saltmarrow docs/images/world
"""
import json
import math
import os
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
LAYOUT = json.load(open(os.path.join(ROOT, "assets", "Terrain", "Archipelago.layout.json")))
# Where each island is seen from: a landmark to stand near and one to look at.
VIEWS = {"WreckIsle": ("shipwreckBeach", "castawayCamp"), "BoneCity": ("landingBeach", "gates"),
         "Haven": ("landing", "leaderHall"), "PortRoyal": ("townSquare", "governorsPalace"),
         "FortIsland": ("heights", "captainsKeep")}


class Game:
    def __init__(self, exe, data_dir):
        self.p = subprocess.Popen([exe, "--automation", "--mission", "0", "--data-dir", data_dir],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

    def ask(self, **request):
        self.p.stdin.write(json.dumps(request) + "\n")
        self.p.stdin.flush()
        answer = json.loads(self.p.stdout.readline())
        if not answer.get("ok"):
            raise RuntimeError("%s -> %s" % (request, answer))
        return answer

    def set(self, obj, comp, field, value):
        self.ask(cmd="set", object=obj, component=comp, field=field, value=value)

    def step(self, frames):
        self.ask(cmd="step", frames=frames)

    def shot(self, path):
        self.ask(cmd="screenshot", path=path)
        print("wrote", os.path.relpath(path, ROOT))


def landmark(island, name):
    return next(m for m in island["landmarks"] if m["name"] == name)["position"]


def main():
    exe, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as data:
        g = Game(exe, data)
        g.step(30)
        for island in LAYOUT["islands"]:
            stand, look = VIEWS[island["name"]]
            a, b = landmark(island, stand), landmark(island, look)
            d = math.hypot(b[0] - a[0], b[2] - a[2])
            # A few metres back from the standing place, facing what it looks at.
            px, pz = a[0] - (b[0] - a[0]) / d * 6.0, a[2] - (b[2] - a[2]) / d * 6.0
            g.set("/Player", "Transform", "position", [px, a[1] + 1.0, pz])
            g.set("/CameraPivot", "Transform", "eulerAngles",
                  [12, math.degrees(math.atan2(b[0] - a[0], b[2] - a[2])), 0])
            g.step(90)
            g.shot(os.path.join(out, "island-%s.png" % island["name"]))
        # The follow rig stops; the camera is put where each picture needs it.
        centre = LAYOUT["ring"]["centre"]
        g.set("/Player/CameraRig", "CameraPlayerFollow", "enabled", False)
        g.set("/CameraPivot/PlayerCamera", "Camera", "enabled", True)  # the rig switches it off as it stops
        g.set("/CameraPivot/PlayerCamera", "Transform", "localPosition", [0, 0, 0])
        g.set("/CameraPivot/PlayerCamera", "Transform", "localRotation", [0, 0, 0, 1])
        # From the sea: a sailor's eye on the British ship's spot, looking at Haven 450 m off.
        ship = next(s for s in LAYOUT["openSea"] if s["name"] == "britishShip")["position"]
        haven = next(i for i in LAYOUT["islands"] if i["name"] == "Haven")["centre"]
        g.set("/CameraPivot", "Transform", "position", [ship[0], 9.0, ship[2]])
        g.set("/CameraPivot", "Transform", "eulerAngles",
              [1.0, math.degrees(math.atan2(haven[0] - ship[0], haven[2] - ship[2])), 0])
        g.step(2)
        g.shot(os.path.join(out, "archipelago-from-the-sea.png"))
        # From above: the camera climbs over the ring's centre.
        g.set("/CameraPivot/PlayerCamera", "Camera", "layerCullDistances", [0.0] * 32)
        g.set("/CameraPivot/PlayerCamera", "Camera", "farClipPlane", 6000.0)
        g.set("/Environment", "RenderEnvironment", "fog", False)
        g.set("/Environment", "RenderEnvironment", "enabled", False)  # it hands its settings over as it wakes
        g.set("/Environment", "RenderEnvironment", "enabled", True)
        g.set("/CameraPivot", "Transform", "position", [centre[0] - 150, 2100.0, centre[2] - 1500])
        g.set("/CameraPivot", "Transform", "eulerAngles", [52, 6, 0])
        g.set("/CameraPivot/PlayerCamera", "Transform", "localPosition", [0, 0, 0])
        g.set("/CameraPivot/PlayerCamera", "Transform", "localRotation", [0, 0, 0, 1])
        g.step(2)
        g.shot(os.path.join(out, "archipelago-from-above.png"))
        g.ask(cmd="quit")
        g.p.wait()


if __name__ == "__main__":
    main()
