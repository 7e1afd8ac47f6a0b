#!/usr/bin/env python3
"""Writes the shop windows and the in-game analytics listeners: the permanent shop (menu) and the in-game shop (HUD), with
their tile template, information area, money display and video button, and the HUD's
shop button. Prefabs under Resources/Prefabs/Shop; deterministic. Usage:
    python3 tools/shopgen/make_shop.py [--assets DIR]
"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "menugen"))
from make_menus import (GOLD, INK, PARCHMENT, WHITE, FOCUS, Ids, button, calls, canvas_root, image, label, obj,  # noqa: E402
                        rect, sprite, stretch, text, write)


def tile_template(oid):
    """One item tile: its picture is set from the shop-items sheet by the panel."""
    return obj("ShopItemTemplate", [
        rect((0.5, 0.5), None, (0, 0), (200, 200)),
        image(sprite("GorlundInterface", "Tile"), raycast=True),
        {"type": "Button", "fields": {"colors": FOCUS}}], [
        obj("Selector", [stretch(-14), image(sprite("GorlundInterface", "Frame"), color=[1, 0.86, 0.3, 1], sliced=True)],
            active=False),
        obj("Check", [rect((1, 0), None, (-30, 30), (56, 56)), image(sprite("GorlundIcons", "Check"))], active=False),
        obj("New", [rect((1, 1), None, (-24, -24), (70, 70)), image(sprite("GorlundInterface", "New"))],
            [obj("NewText", [stretch(), text("NEW", 18, WHITE, bold=True)])], active=False),
    ], active=False, oid=oid)


def shop_window(in_game):
    ids = Ids()
    n = {k: ids.take() for k in ("background", "header", "template", "items", "back", "information", "infoHeader",
                                 "infoDescription", "buy", "buyText", "owned", "notEnough", "cash", "cashValue",
                                 "video")}
    title = "Mission Armory" if in_game else "Shipwright's Shop"
    panel_children = [
        obj("Background", [stretch(), image(sprite("GorlundInterface", "PanelWood"), sliced=True, raycast=True)],
            oid=n["background"]),
        obj("Header", [rect((0.5, 1), None, (0, -70), (1100, 110))],
            label("HeaderText", title, 64, GOLD), oid=n["header"]),
        obj("ShopItems", [rect((0, 0.5), None, (520, -20), (900, 660)),
                          {"type": "GridLayoutGroup", "fields": {"cellSize": [200, 200], "spacing": [24, 24],
                                                                 "constraint": "FixedColumnCount", "constraintCount": 4,
                                                                 "childAlignment": "UpperCenter"}}], oid=n["items"]),
        tile_template(n["template"]),
        obj("Information", [rect((1, 0.5), None, (-380, -20), (620, 660)),
                            image(sprite("GorlundInterface", "PanelParchment"), sliced=True)], [
            obj("InformationHeader", [rect((0.5, 1), None, (0, -60), (560, 80)), text("Item", 44, INK, bold=True)],
                oid=n["infoHeader"]),
            obj("InformationDescription", [rect((0.5, 1), None, (0, -210), (540, 200)),
                                           text("Description", 30, INK, "UpperLeft")], oid=n["infoDescription"]),
            obj("BuyButton", [rect((0.5, 0), None, (0, 170), (420, 104)),
                              image(sprite("GorlundInterface", "ButtonGreen"), sliced=True, raycast=True),
                              {"type": "Button", "fields": {"colors": FOCUS}}], [
                obj("Coin", [rect((0, 0.5), None, (56, 4), (60, 60)), image(sprite("GorlundIcons", "Coin"))]),
                obj("BuyButtonText", [rect((0, 0), (1, 1), (30, 4), (-80, 0)), text("Buy 0", 40, WHITE, bold=True)],
                    oid=n["buyText"])], oid=n["buy"]),
            obj("Owned", [rect((0.5, 0), None, (0, 170), (420, 104)),
                          image(sprite("GorlundInterface", "ButtonGrey"), sliced=True)], [
                obj("Tick", [rect((0, 0.5), None, (56, 4), (60, 60)), image(sprite("GorlundIcons", "Check"))]),
                obj("OwnedText", [rect((0, 0), (1, 1), (30, 4), (-80, 0)), text("Owned", 40, WHITE, bold=True)])],
                oid=n["owned"], active=False),
            obj("NotEnoughCash", [rect((0.5, 0), None, (0, 60), (560, 70)),
                                  image(color=[0.45, 0.06, 0.04, 0.9])],
                [obj("NotEnoughCashText", [stretch(), text("Not enough cash!", 34, WHITE, bold=True)])],
                oid=n["notEnough"], active=False),
        ], oid=n["information"]),
        obj("Cash", [rect((1, 1), None, (-260, -70), (380, 90)),
                     image(sprite("GorlundInterface", "PanelDark"), sliced=True)], [
            obj("CashIcon", [rect((0, 0.5), None, (50, 0), (64, 64)), image(sprite("GorlundIcons", "Cash"))]),
            obj("CashValue", [rect((0, 0), (1, 1), (30, 0), (-90, 0)), text("$0", 44, GOLD, bold=True)],
                oid=n["cashValue"])], oid=n["cash"]),
        button("ShopBackButton", "Back", "Red", (180, 70), size=(300, 96), anchor=(0, 0),
               icon=sprite("GorlundIcons", "Back"), oid=n["back"], font=40),
    ]
    fields = {k: {"ref": n[v]} for k, v in (
        ("background", "background"), ("header", "header"), ("shopItemTemplate", "template"),
        ("shopItems", "items"), ("shopBackButton", "back"), ("information", "information"),
        ("informationHeader", "infoHeader"), ("informationDescription", "infoDescription"),
        ("buyButton", "buy"), ("buyButtonText", "buyText"), ("owned", "owned"), ("notEnoughCash", "notEnough"),
        ("cash", "cash"), ("cashValue", "cashValue"))}
    fields["inGameShop"] = in_game
    if in_game:
        # A video lends the selected item for this mission.
        panel_children.append(button("WatchVideoButton", "Free with a video", "Gold", (-380, 70), size=(560, 96),
                                     anchor=(1, 0), icon=sprite("GorlundIcons", "Video"), oid=n["video"], font=36))
        fields["rewardedVideoButton"] = {"ref": n["video"]}
    panel = obj("ShopPanel", [rect((0.5, 0.5), None, (0, 0), (1800, 1000)), image(color=[0, 0, 0, 0]),
                              {"type": "ShopPanel", "fields": fields}], panel_children)
    shade = obj("Shade", [stretch(), image(color=[0.02, 0.03, 0.05, 0.7], raycast=True)])
    name = "ShopWindowInGame" if in_game else "ShopWindow"
    return {"objects": [canvas_root(name, 600 if in_game else 50, children=[shade, panel], active=False)]}


def hud_button():
    """The HUD's shop button at the bottom right, left of the touch controls' weapon-change
    button; anchored to the same corner so no canvas shape pushes it onto them."""
    ids = Ids()
    opener = ids.take()
    b = obj("ShopButton", [rect((1, 0), None, (-840, 135), (116, 116)),
                           image(sprite("GorlundInterface", "ButtonShop"), raycast=True),
                           {"type": "Button", "fields": {"colors": FOCUS, "onClick": calls(opener, "OpenShop")}},
                           {"type": "InGameShopButton", "id": opener}])
    content, picture, offer_button = ids.take(), ids.take(), ids.take()
    # The free-item offer at the left edge: the item's picture with a video badge.
    offer = obj("RewardedEquipment", [stretch(), {"type": "RewardedVideoEquipment", "fields": {
        "content": {"ref": content}, "itemImage": {"ref": picture}, "button": {"ref": offer_button}}}], [
        obj("Offer", [rect((0, 0.5), None, (130, 160), (190, 230))], [
            obj("OfferButton", [rect((0.5, 1), None, (0, -95), (190, 190)),
                                image(sprite("GorlundInterface", "PanelWood"), sliced=True, raycast=True),
                                {"type": "Button", "id": offer_button, "fields": {"colors": FOCUS}}], [
                obj("ItemImage", [stretch(18), image(cid=picture, preserveAspect=True)]),
                obj("VideoBadge", [rect((1, 0), None, (-26, 26), (64, 64)), image(sprite("GorlundIcons", "Video"))])]),
            *label("OfferText", "FREE!", 34, GOLD, rect_=rect((0.5, 0), None, (0, 18), (190, 44))),
        ], active=False, oid=content)])
    return {"objects": [canvas_root("ShopHud", 400, children=[b, offer])]}


def analytics_prefab():
    """The in-game analytics listeners; made once at start-up and kept across scenes."""
    return {"objects": [{"name": "GameAnalytics", "components": [
        {"type": "DontDestroy"}, {"type": "GameFlowAnalytics"}, {"type": "MissionDataAnalytics"},
        {"type": "AdvertisingEventsListener"}]}]}


SHOP_IDS = {"ShopWindow": 1901, "ShopWindowInGame": 1902}


def add_to_game_scene(assets):
    """One entry per shop prefab in the game scene, and the mission flow pointed at both windows."""
    path = os.path.join(assets, "Scenes", "Game.scene.json")
    with open(path) as f:
        scene = json.load(f)
    objects = [o for o in scene["objects"] if o.get("name") not in ("ShopWindow", "ShopWindowInGame", "ShopHud")]
    for name, oid in SHOP_IDS.items():
        objects.append({"name": name, "id": oid, "prefab": "Resources/Prefabs/Shop/" + name})
    objects.append({"name": "ShopHud", "prefab": "Resources/Prefabs/Shop/ShopHud"})
    for o in objects:
        if o.get("name") != "MissionFlow":
            continue
        for c in o.get("components", []):
            if c.get("type") == "GameManager":
                c.setdefault("fields", {})["shopPanel"] = {"ref": SHOP_IDS["ShopWindow"]}
                c["fields"]["shopPanelInGame"] = {"ref": SHOP_IDS["ShopWindowInGame"]}
    scene["objects"] = objects
    write(path, scene)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--assets", default=os.path.join(os.path.dirname(__file__), "..", "..", "assets"))
    a = parser.parse_args().assets
    out = os.path.join(a, "Resources", "Prefabs", "Shop")
    write(os.path.join(out, "ShopWindow.prefab.json"), shop_window(False))
    write(os.path.join(out, "ShopWindowInGame.prefab.json"), shop_window(True))
    write(os.path.join(out, "ShopHud.prefab.json"), hud_button())
    write(os.path.join(a, "Resources", "Prefabs", "Analytics", "GameAnalytics.prefab.json"), analytics_prefab())
    add_to_game_scene(a)
    print("shopgen: wrote the shop prefabs under", os.path.normpath(out))


if __name__ == "__main__":
    main()
