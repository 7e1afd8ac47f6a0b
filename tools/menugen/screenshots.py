#!/usr/bin/env python3
"""Plays through the menus in a window and saves the screenshots of docs/images/menus-*.png.

Runs the real game under Xvfb at 1280 x 720, at a phone-like 2340 x 1080 and (the menu, the
mission list and the shop only) at a 4:3 1024 x 768, on a fresh
data folder, and drives it through the automation interface as a player would (clicks on
the words on screen, the Escape key). Usage, from the repository root after a build:
    python3 tools/menugen/screenshots.py [--exe build/test/app/saltmarrow] [--out docs/images]
"""
import argparse
import json
import os
import shutil
import subprocess
import tempfile


class Game:
    def __init__(self, exe, width, height, data):
        cmd = ["xvfb-run", "-a", "-s", f"-screen 0 {width}x{height}x24", exe, "--automation",
               "--width", str(width), "--height", str(height), "--data-dir", data]
        self.p = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  text=True)

    def ask(self, **request):
        self.p.stdin.write(json.dumps(request) + "\n")
        self.p.stdin.flush()
        answer = json.loads(self.p.stdout.readline())
        if not answer.get("ok"):
            raise RuntimeError(f"{request} -> {answer}")
        return answer

    def step(self, frames):
        self.ask(cmd="step", frames=frames)

    def scene(self):
        return self.ask(cmd="scene")["active"]

    def wait_scene(self, name, frames=600):
        for _ in range(0, frames, 5):
            if self.scene() == name:
                return
            self.step(5)
        raise RuntimeError(f"no scene {name}")

    def click(self, words):
        self.ask(cmd="click", text=words)

    def key(self, name):
        self.ask(cmd="key", name=name, down=True)
        self.step(2)
        self.ask(cmd="key", name=name, down=False)
        self.step(2)

    def shot(self, path):
        # The game writes PNG; the docs keep JPEG (ImageMagick's convert), a tenth of the size.
        png = path[:-4] + ".png"
        self.ask(cmd="screenshot", path=png)
        subprocess.run(["convert", png, "-quality", "85", path], check=True)
        os.remove(png)
        print("wrote", path)

    def quit(self):
        self.ask(cmd="quit")
        self.p.wait(timeout=60)


def play(exe, out, width, height, suffix, only=None):
    data = tempfile.mkdtemp(prefix="saltmarrow-shots-")
    g = Game(exe, width, height, data)
    name = lambda what: os.path.join(out, f"menus-{what}-{suffix}.jpg")
    shot = g.shot
    if only is not None:
        g.shot = lambda path: shot(path) if any(path.endswith(f"menus-{w}-{suffix}.jpg") for w in only) else None
    try:
        g.step(3)
        g.click("ACCEPT & PLAY")
        g.wait_scene("Splash")
        g.step(35)
        g.shot(name("splash"))
        g.wait_scene("Menu")
        g.step(70)
        g.shot(name("menu"))
        # A player five missions into the chain: open, new and locked entries on page 1.
        g.ask(cmd="set", object="DataManager", component="DataManager", field="finishedMissionId", value=5)
        g.click("Missions")
        g.step(20)
        g.shot(name("missions-page1"))
        g.ask(cmd="set", object="DataManager", component="DataManager", field="finishedMissionId", value=19)
        for page in (2, 3):
            g.ask(cmd="call", object="MissionsSelectPanel", component="MissionSelectPanel", operation="OnButton",
                  args=["NextPageButton"])
            g.step(20)
            g.shot(name(f"missions-page{page}"))
        g.click("Back")
        g.step(10)
        # The shop after a purchase: the bought item stays framed and shows "Owned".
        g.ask(cmd="call", object="/DataManager", component="DataManager", operation="SetMoney", args=[200000])
        g.click("Shop")
        g.step(60)
        g.ask(cmd="click", object="/ShopWindow/ShopPanel/ShopItems/Shotgun")
        g.step(5)
        g.click("Buy 75000")
        g.step(5)
        g.shot(name("shop-bought"))
        g.click("Back")
        g.step(10)
        if only is not None:
            g.quit()
            return
        g.click("Open World")
        # The loading screen once it covers the screen (windowed runs fade in real time).
        for _ in range(200):
            alpha = g.ask(cmd="get", object="/ScreenFader/Loading", component="CanvasGroup", field="alpha")["value"]
            if alpha > 0.97:
                break
            g.step(1)
        g.shot(name("loading"))
        g.wait_scene("Game")
        g.step(120)
        g.key("Escape")
        g.step(5)
        g.shot(name("pause"))
        g.click("Options")
        g.step(5)
        g.click("Audio")
        g.step(5)
        g.shot(name("audio"))
        g.quit()
    finally:
        if g.p.poll() is None:
            g.p.kill()
        shutil.rmtree(data, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", default="build/test/app/saltmarrow")
    parser.add_argument("--out", default="docs/images")
    a = parser.parse_args()
    os.makedirs(a.out, exist_ok=True)
    play(a.exe, a.out, 1280, 720, "1280x720")
    play(a.exe, a.out, 2340, 1080, "2340x1080")
    play(a.exe, a.out, 1024, 768, "1024x768", only=("menu", "missions-page1", "shop-bought"))


if __name__ == "__main__":
    main()
