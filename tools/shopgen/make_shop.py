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
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "hudgen"))
import make_wanted_stars  # noqa: E402
from make_menus import (GOLD, INK, PARCHMENT, WHITE, FOCUS, Ids, button, calls, canvas_root, focus_frame, image,  # noqa: E402
                        label, modal_panel, obj, rect, sprite, stretch, text, write)


def tile_template(oid):
    """One item tile: its picture is set from the shop-items sheet by the panel; the gold frame
    marks the chosen item, a pale blue one the keyboard and gamepad focus."""
    frame, marker = focus_frame()
    frame["components"][0] = stretch(-6)
    frame["components"][1]["fields"]["color"] = [0.6, 0.9, 1, 1]
    return obj("ShopItemTemplate", [
        rect((0.5, 0.5), None, (0, 0), (200, 200)),
        image(sprite("GorlundInterface", "Tile"), raycast=True),
        {"type": "Button", "fields": {"colors": FOCUS}}, marker], [frame,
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
    buy_frame, buy_marker = focus_frame()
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
                              {"type": "Button", "fields": {"colors": FOCUS}}, buy_marker], [buy_frame,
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
        # A video lends the selected item for this mission: offered above the buy button, so the
        # bottom middle stays free for a banner during play.
        information = next(c for c in panel_children if c["name"] == "Information")
        information["children"].append(button("WatchVideoButton", "Free with a video", "Gold", (0, 290),
                                               size=(480, 90), anchor=(0.5, 0), icon=sprite("GorlundIcons", "Video"),
                                               oid=n["video"], font=34))
        fields["rewardedVideoButton"] = {"ref": n["video"]}
    panel = obj("ShopPanel", [rect((0.5, 0.5), None, (0, 0), (1800, 1000)), image(color=[0, 0, 0, 0]),
                              {"type": "ShopPanel", "fields": fields}], panel_children)
    shade = obj("Shade", [stretch(), image(color=[0.02, 0.03, 0.05, 0.7], raycast=True)])
    name = "ShopWindowInGame" if in_game else "ShopWindow"
    children = [shade, panel]
    if not in_game:
        children.append({"name": "ShopBanner", "prefab": "Resources/Prefabs/Ads/ShopBanner"})
    return {"objects": [canvas_root(name, 600 if in_game else 50, components=[modal_panel()], children=children,
                                    active=False, whole=True)]}


# Above the HUD's own canvases (0 to 8), under the mission's start and end panels (20), the
# pause menu (500) and the in-game shop (600).
HUD_ORDER = 15


def hud_button():
    """The HUD's shop button at the bottom right, left of the touch controls' weapon-change
    button; anchored to the same corner so no canvas shape pushes it onto them."""
    ids = Ids()
    opener = ids.take()
    b = obj("ShopButton", [rect((1, 0), None, (-840, 135), (116, 116)),
                           image(sprite("GorlundInterface", "ButtonShop"), raycast=True),
                           {"type": "Button", "fields": {"colors": FOCUS, "onClick": calls(opener, "OpenShop")}},
                           {"type": "InGameShopButton", "id": opener}])
    return {"objects": [canvas_root("ShopHud", HUD_ORDER, children=[b])]}


def rewarded_equipment():
    """The HUD's free-item offer for a video, on the left beside the cross-promotion tile (above
    the touch stick): the item's picture with a video badge, hidden until a video is ready. Its
    canvas, like the shop button's, sorts under the mission's end panels, so neither shows
    through them."""
    ids = Ids()
    content, picture, offer_button = ids.take(), ids.take(), ids.take()
    offer = obj("Offer", [stretch(), {"type": "RewardedVideoEquipment", "fields": {
        "content": {"ref": content}, "itemImage": {"ref": picture}, "button": {"ref": offer_button}}}], [
        obj("Content", [rect((0, 0.5), None, (330, 160), (190, 230))], [
            obj("OfferButton", [rect((0.5, 1), None, (0, -95), (190, 190)),
                                image(sprite("GorlundInterface", "PanelWood"), sliced=True, raycast=True),
                                {"type": "Button", "id": offer_button, "fields": {"colors": FOCUS}}], [
                obj("ItemImage", [stretch(18), image(cid=picture, preserveAspect=True)]),
                obj("VideoBadge", [rect((1, 0), None, (-26, 26), (64, 64)), image(sprite("GorlundIcons", "Video"))])]),
            *label("OfferText", "FREE!", 34, GOLD, rect_=rect((0.5, 0), None, (0, 18), (190, 44))),
        ], active=False, oid=content)])
    return {"objects": [canvas_root("RewardedEquipment", HUD_ORDER, children=[offer])]}


def resource_sprite(sheet, name):
    """A sprite as the sprite library names it (a path below Resources)."""
    return f"Sprites/{sheet}/{name}"


# The daily login rewards, one a day: money, and on the last two days a weapon for good as well
# (the list spells the hand cannon with two n; the claim owns the shop's "Hand Canon").
DAILY_REWARDS = [
    ("Money", 2000, resource_sprite("GorlundIcons", "Coin")),
    ("Money", 4000, resource_sprite("GorlundIcons", "Cash")),
    ("Money", 6000, resource_sprite("GorlundIcons", "Cash")),
    ("Money", 10000, resource_sprite("GorlundIcons", "Cash")),
    ("Money", 20000, resource_sprite("GorlundIcons", "Gift")),
    ("Pistol Musket", 5000, resource_sprite("GorlundShopItems", "Pistol Musket")),
    ("Hand Cannon", 500, resource_sprite("GorlundShopItems", "Hand Canon")),
]


def day_tile(oid):
    """One day of the calendar; the calendar fills the texts and shows one of the three states."""
    return obj("DayTemplate", [rect((0.5, 0.5), None, (0, 0), (190, 270)),
                               image(sprite("GorlundInterface", "PanelParchment"), sliced=True)], [
        obj("DayText", [rect((0.5, 1), None, (0, -32), (180, 44)), text("Day 1", 30, INK, bold=True)]),
        obj("Picture", [rect((0.5, 0.5), None, (0, 12), (112, 112)), image(preserveAspect=True)]),
        obj("UnitText", [rect((0.5, 0), None, (0, 78), (186, 30)), text("", 20, INK, bold=True, wrap=False)]),
        obj("AmountText", [rect((0.5, 0), None, (0, 40), (180, 44)), text("$0", 32, INK, bold=True)]),
        obj("Waiting", [stretch(), image(color=[0.05, 0.04, 0.03, 0.35])], active=False),
        obj("Claimed", [stretch(), image(color=[0.05, 0.2, 0.06, 0.55])], [
            obj("Tick", [rect((0.5, 0.5), None, (0, 12), (110, 110)), image(sprite("GorlundIcons", "Check"))])],
            active=False),
        obj("Today", [stretch(-12), image(sprite("GorlundInterface", "Frame"), color=[1, 0.86, 0.3, 1], sliced=True)],
            active=False),
    ], active=False, oid=oid)


def daily_rewards():
    """The daily rewards in the main menu: an opener below the shop button (with a badge while a
    reward waits) and the calendar window over the menu."""
    ids = Ids()
    n = {k: ids.take() for k in ("window", "template", "days", "open", "claim", "close", "status", "cash", "badge")}
    opener = button("DailyRewardsButton", "Daily", "Green", (-200, -205), size=(320, 96), anchor=(1, 1), font=40,
                    icon=sprite("GorlundIcons", "Gift"), oid=n["open"])
    opener["children"].append(obj("Badge", [rect((1, 1), None, (-14, -14), (54, 54)),
                                            image(sprite("GorlundInterface", "New"))],
                                  [obj("BadgeText", [stretch(), text("!", 34, WHITE, bold=True)])],
                                  active=False, oid=n["badge"]))
    # A canvas of its own above the menu's (below the promotion's window and the shop), so it
    # draws over the title and keeps the keyboard and gamepad focus to itself while open.
    window = obj("DailyRewardsWindow", [stretch(), {"type": "Canvas", "fields": {"sortingOrder": 30,
                                                                                 "overrideSorting": True}},
                                        {"type": "GraphicRaycaster"}], [
        obj("Shade", [stretch(), image(color=[0.02, 0.03, 0.05, 0.72], raycast=True)]),
        obj("Board", [rect((0.5, 0.5), None, (0, 0), (1640, 800)),
                      image(sprite("GorlundInterface", "PanelWood"), sliced=True, raycast=True)]),
        *label("DailyTitle", "Daily Rewards", 64, GOLD, rect_=rect((0.5, 0.5), None, (0, 320), (1000, 100))),
        obj("Purse", [rect((0.5, 0.5), None, (600, 320), (300, 80)),
                      image(sprite("GorlundInterface", "PanelDark"), sliced=True)], [
            obj("PurseIcon", [rect((0, 0.5), None, (44, 0), (56, 56)), image(sprite("GorlundIcons", "Cash"))]),
            obj("PurseValue", [rect((0, 0), (1, 1), (30, 0), (-80, 0)), text("$0", 38, GOLD, bold=True)],
                oid=n["cash"])]),
        obj("Days", [rect((0.5, 0.5), None, (0, 40), (1540, 290)),
                     {"type": "GridLayoutGroup", "fields": {"cellSize": [190, 270], "spacing": [28, 0],
                                                            "constraint": "FixedColumnCount", "constraintCount": 7,
                                                            "childAlignment": "MiddleCenter"}}], oid=n["days"]),
        day_tile(n["template"]),
        obj("Status", [rect((0.5, 0.5), None, (0, -175), (1200, 60)), text("", 38, PARCHMENT, bold=True)],
            oid=n["status"]),
        button("ClaimButton", "Claim", "Green", (180, -295), size=(360, 104), font=44,
               icon=sprite("GorlundIcons", "Coin"), oid=n["claim"]),
        button("DailyBackButton", "Close", "Red", (-230, -295), size=(300, 104), font=44,
               icon=sprite("GorlundIcons", "Back"), oid=n["close"]),
    ], active=False, oid=n["window"])
    rewards = [{"unit": u, "reward": amount, "sprite": picture} for u, amount, picture in DAILY_REWARDS]
    fields = {k: {"ref": n[k2]} for k, k2 in (
        ("window", "window"), ("dayTemplate", "template"), ("days", "days"), ("openButton", "open"),
        ("claimButton", "claim"), ("closeButton", "close"), ("statusText", "status"), ("cashValue", "cash"),
        ("badge", "badge"))}
    root = obj("DailyRewards", [stretch(), {"type": "DailyRewards", "fields": {"rewards": rewards}},
                                {"type": "DailyRewardClaim"}, {"type": "DailyRewardsCalendar", "fields": fields}],
               [opener, window])
    return {"objects": [root]}


def economy_sounds():
    """The purchase, refusal and reward sounds (tools/soundgen), heard in every scene that has this."""
    return {"objects": [{"name": "EconomySounds", "components": [
        {"type": "AudioSource", "fields": {"outputAudioMixerGroup": {"mixer": "Audio/Mixers/Main", "group": "SFX"}}},
        {"type": "EconomySounds", "fields": {"purchaseClip": "Audio/shop_purchase.wav",
                                             "refusedClip": "Audio/shop_refused.wav",
                                             "rewardClip": "Audio/coin_reward.wav"}}]}]}


def shop_banner():
    """A banner while the permanent shop is open (the shop leaves the bottom middle free for it)."""
    return {"objects": [{"name": "ShopBanner", "components": [{"type": "AdvertisingBanner"}]}]}


def banner_in_game():
    """With banner_in_game on: the banner during play, and the places of the HUD pieces beside it.
    The banner sits at the bottom middle, so only the shop button (bottom right, inside the
    banner's width) moves, up above it; the bomb timer, the minimap and the wanted stars under it
    keep their places. The scene points the component at the HUD's own pieces."""
    ids = Ids()
    n = {k: ids.take() for k in ("timer", "minimap", "armory", "wanted")}
    targets = [
        obj("DetonatorTimerTarget", [rect((0.5, 1), None, (0, -180), (375, 135), pivot=(0.5, 1))], oid=n["timer"]),
        obj("MinimapTarget", [rect((0.8143, 0.5506), (0.9865, 0.8512), (0, 0), (0, 0))], oid=n["minimap"]),
        obj("InGameArmoryButtonTarget", [rect((1, 0), None, (-840, 300), (116, 116))], oid=n["armory"]),
        obj("WantedLevelTarget", [make_wanted_stars.row_rect()], oid=n["wanted"]),
    ]
    fields = {"DetonatorTimerTarget": {"ref": n["timer"]}, "MinimapTarget": {"ref": n["minimap"]},
              "InGameArmoryButtonTarget": {"ref": n["armory"]}, "WantedLevelTarget": {"ref": n["wanted"]}}
    return {"objects": [obj("BannerInGame", [stretch(), {"type": "BannerInGameTest", "fields": fields}], targets)]}


def analytics_prefab():
    """The in-game analytics listeners; made once at start-up and kept across scenes."""
    return {"objects": [{"name": "GameAnalytics", "components": [
        {"type": "DontDestroy"}, {"type": "GameFlowAnalytics"}, {"type": "MissionDataAnalytics"},
        {"type": "AdvertisingEventsListener"}]}]}


SHOP_IDS = {"ShopWindow": 1901, "ShopWindowInGame": 1902}


def add_to_game_scene(assets):
    """One entry per shop prefab in the game scene, and the mission flow pointed at both windows.
    Entries already there are left as they are, and the file is only written when one is missing,
    so the scene's other parts keep their bytes."""
    path = os.path.join(assets, "Scenes", "Game.scene.json")
    with open(path) as f:
        scene = json.load(f)
    entries = [{"name": name, "id": oid, "prefab": "Resources/Prefabs/Shop/" + name} for name, oid in SHOP_IDS.items()]
    entries += [
        {"name": "ShopHud", "prefab": "Resources/Prefabs/Shop/ShopHud"},
        {"name": "WantedStars", "prefab": "Resources/Prefabs/Hud/WantedStars"},
        {"name": "RewardedEquipment", "prefab": "Resources/Prefabs/Shop/RewardedEquipment"},
        {"name": "EconomySounds", "prefab": "Resources/Prefabs/Shop/EconomySounds"},
        # Pointed at the HUD's pieces by their places: they are inner parts of other prefabs.
        {"name": "BannerInGame", "prefab": "Resources/Prefabs/Ads/BannerInGame", "components": [
            {"type": "BannerInGameTest", "existing": True, "fields": {
                "DetonatorTimer": {"path": "MissionFlow/MissionHud/BombTimer"},
                "Minimap": {"path": "HUD/MinimapFrame"},
                "WantedLevel": {"path": "WantedStars/Stars"},
                "InGameArmoryButton": {"path": "ShopHud/ShopButton"}}}]},
    ]
    present = {o.get("name") for o in scene["objects"]}
    missing = [e for e in entries if e["name"] not in present]
    flow = next((c for o in scene["objects"] if o.get("name") == "MissionFlow" for c in o.get("components", [])
                 if c.get("type") == "GameManager"), None)
    wired = flow is not None and flow.get("fields", {}).get("shopPanel") == {"ref": SHOP_IDS["ShopWindow"]} and \
        flow["fields"].get("shopPanelInGame") == {"ref": SHOP_IDS["ShopWindowInGame"]}
    if not missing and (wired or flow is None):
        return
    if wired or flow is None:
        # Only new entries: added at the end of the text, the rest of the file untouched.
        with open(path) as f:
            original = f.read().rstrip()
        tail = "\n ]\n}"
        if original.endswith(tail):
            added = ",\n".join("\n".join(" " * 2 + line for line in json.dumps(e, indent=1).splitlines())
                               for e in missing)
            with open(path, "w") as f:
                f.write(original[: -len(tail)] + ",\n" + added + tail + "\n")
            return
    scene["objects"] += missing
    if flow is not None:
        flow.setdefault("fields", {})["shopPanel"] = {"ref": SHOP_IDS["ShopWindow"]}
        flow["fields"]["shopPanelInGame"] = {"ref": SHOP_IDS["ShopWindowInGame"]}
    write(path, scene)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--assets", default=os.path.join(os.path.dirname(__file__), "..", "..", "assets"))
    a = parser.parse_args().assets
    out = os.path.join(a, "Resources", "Prefabs", "Shop")
    write(os.path.join(out, "ShopWindow.prefab.json"), shop_window(False))
    write(os.path.join(out, "ShopWindowInGame.prefab.json"), shop_window(True))
    write(os.path.join(out, "ShopHud.prefab.json"), hud_button())
    write(os.path.join(out, "RewardedEquipment.prefab.json"), rewarded_equipment())
    write(os.path.join(out, "DailyRewards.prefab.json"), daily_rewards())
    write(os.path.join(out, "EconomySounds.prefab.json"), economy_sounds())
    ads = os.path.join(a, "Resources", "Prefabs", "Ads")
    write(os.path.join(ads, "ShopBanner.prefab.json"), shop_banner())
    write(os.path.join(ads, "BannerInGame.prefab.json"), banner_in_game())
    write(os.path.join(a, "Resources", "Prefabs", "Analytics", "GameAnalytics.prefab.json"), analytics_prefab())
    add_to_game_scene(a)
    print("shopgen: wrote the shop prefabs under", os.path.normpath(out))


if __name__ == "__main__":
    main()
