#!/usr/bin/env python3
"""Writes the HUD's row of wanted stars (Resources/Prefabs/Hud/WantedStars): five star images
under the minimap at the top right, set by WantedStarsController when the display starts (unlit
here: the HUD's row is not a centred display). Deterministic. Usage:
    python3 tools/hudgen/make_wanted_stars.py [--assets DIR]
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "menugen"))
from make_menus import canvas_root, image, obj, rect, sprite, write  # noqa: E402

STARS = 5
STAR_SIZE = 52
STAR_GAP = 6
# Top right, under the minimap's ring and clear of the touch pause button to its left; the
# in-play banner (bottom middle) leaves it where it is (tools/shopgen's WantedLevelTarget).
ROW_POSITION = (-165, -515)
ROW_WIDTH = STARS * STAR_SIZE + (STARS - 1) * STAR_GAP
HUD_ORDER = 12  # below the shop button's canvas


def row_rect():
    return rect((1, 1), None, ROW_POSITION, (ROW_WIDTH, STAR_SIZE), pivot=(0.5, 1))


def wanted_stars():
    off = sprite("GorlundIcons", "WantedStarOff")
    stars = [obj(f"Star{i}", [rect((0, 0.5), None, (i * (STAR_SIZE + STAR_GAP) + STAR_SIZE / 2, 0),
                                    (STAR_SIZE, STAR_SIZE)), image(off, cid=10 + i)])
             for i in range(STARS)]
    controller = {"type": "WantedStarsController", "fields": {
        "wantedStars": [{"ref": 10 + i} for i in range(STARS)],
        "wantedDisabled": off,
        "wantedEnabled": sprite("GorlundIcons", "WantedStarOn"),
        "centerScreen": False}}
    row = obj("Stars", [row_rect(), controller], stars)
    root = canvas_root("WantedStars", HUD_ORDER, children=[row])
    root["components"] = [c for c in root["components"] if c["type"] != "GraphicRaycaster"]  # nothing to press
    return {"objects": [root]}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--assets", default=os.path.join(os.path.dirname(__file__), "..", "..", "assets"))
    a = parser.parse_args().assets
    write(os.path.join(a, "Resources", "Prefabs", "Hud", "WantedStars.prefab.json"), wanted_stars())
    print("hudgen: wrote the wanted stars")


if __name__ == "__main__":
    main()
