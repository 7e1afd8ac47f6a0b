#!/usr/bin/env python3
"""Writes the mission flow prefab (mission controller, HUD pieces, result panels)
and the object sets of the free game and missions 1-4 on Wreck Isle.

    python3 tools/missionsets/wreck_isle_missions.py   (from the repository root)

Missions 5-40 and the free game's markers beyond Wreck Isle come from
chain_missions.py, placed at the archipelago layout's landmarks.

Places on Wreck Isle come from the island's own terrain file, so the sets stand on the ground
the game builds. Run again after the island changes."""
import json
import os

MISSION_COUNT = 41  # the free game and missions 1-40
ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "Resources", "Prefabs", "Missions")
ASSET = "Resources/Prefabs/Missions"
TERRAIN = json.load(open(os.path.join(ROOT, "assets", "Terrain", "WreckIsle.terrain.json")))


def ground(x, z):
    """Terrain height at (x, z), bilinear like the terrain collider."""
    r = TERRAIN["resolution"]
    size = TERRAIN["size"]
    h = TERRAIN["heights"]
    cell = size[0] / (r - 1)
    fx, fz = x / cell, z / cell
    i, j = int(fx), int(fz)
    tx, tz = fx - i, fz - j
    g = lambda a, b: h[b * r + a] / 65535.0 * size[1]
    return (g(i, j) * (1 - tx) + g(i + 1, j) * tx) * (1 - tz) + (g(i, j + 1) * (1 - tx) + g(i + 1, j + 1) * tx) * tz


def at(x, z, lift=0.0):
    return [round(x, 2), round(ground(x, z) + lift, 2), round(z, 2)]


# Terrains by mission id: slot 0 is the open world's islands beyond Wreck Isle (tools/worldgen),
# slot 17 the British ship at sea; an empty slot falls back to slot 0.
TERRAIN_SLOTS = [{"asset": "Resources/Prefabs/World/Archipelago"}] + [None] * 16 + \
    [{"asset": "Resources/Prefabs/World/BritishShipDeck"}]


class Ids:
    def __init__(self):
        self.n = 100

    def __call__(self):
        self.n += 1
        return self.n


# ------------------------------------------------------------------ materials

MATERIALS = {
    "Package": {"shader": "Lit", "color": [0.66, 0.45, 0.24, 1]},
    "PackageBand": {"shader": "Lit", "color": [0.25, 0.17, 0.1, 1]},
    "PowderKeg": {"shader": "Lit", "color": [0.35, 0.22, 0.12, 1]},
    "Fuse": {"shader": "Unlit", "color": [1.0, 0.55, 0.1, 1]},
    "Arrow": {"shader": "Unlit", "color": [1.0, 0.82, 0.15, 1]},
    "ZoneRing": {"shader": "UnlitTransparent", "color": [0.3, 0.85, 1.0, 0.35]},
    "ZoneFlag": {"shader": "Lit", "color": [0.85, 0.15, 0.12, 1]},
    "Pole": {"shader": "Lit", "color": [0.45, 0.32, 0.2, 1]},
    "Glow": {"shader": "Additive", "color": [1, 1, 1, 1]},
    "Smoke": {"shader": "Transparent", "color": [1, 1, 1, 1]},
    "MarkerOpen": {"shader": "UnlitTransparent", "color": [0.2, 0.7, 1.0, 0.45]},
    "MarkerDone": {"shader": "UnlitTransparent", "color": [1.0, 0.8, 0.2, 0.45]},
    "Fire": {"shader": "Transparent", "color": [1, 1, 1, 1]},
}


def mat(name):
    return ASSET + "/Materials/" + name


def mesh(kind, material, position=(0, 0, 0), scale=(1, 1, 1), rotation=(0, 0, 0), name=None, layer="Props"):
    return {"name": name or kind, "position": list(position), "rotation": list(rotation), "scale": list(scale),
            "layer": layer,
            "components": [{"type": "MeshFilter", "fields": {"mesh": kind}},
                           {"type": "MeshRenderer", "fields": {"material": mat(material)}}]}


def particles(name, start_color, end_color, rate=20, life=1.5, speed=2.0, size=(0.4, 0.1), angle=15, radius=0.3,
              gravity=-0.1, active=True, bursts=None, loop=True, max_particles=200, material="Glow"):
    fields = {"material": mat(material), "rateOverTime": rate, "startLifetime": life, "startSpeed": speed,
              "startSize": size[0], "endSize": size[1], "startColor": start_color, "endColor": end_color,
              "gravityModifier": gravity, "shapeAngle": angle, "shapeRadius": radius, "maxParticles": max_particles,
              "simulationSpace": "World", "loop": loop}
    if bursts:
        fields["bursts"] = bursts
    return {"name": name, "rotation": [-90, 0, 0], "layer": "Effects", "active": active,
            "components": [{"type": "ParticleSystem", "fields": fields}]}


# ------------------------------------------------------------------ interface pieces

# The layout numbers below are pixels of a 1280 x 720 screen; the canvases scale
# from the 1920 x 1080 reference like every other canvas, so they are written
# in its units.
UNIT = 1920 / 1280


def units(values):
    return [round(v * UNIT, 3) for v in values]


def canvas(order):
    return [{"type": "Canvas", "fields": {"sortingOrder": order}},
            {"type": "CanvasScaler", "fields": {"referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}},
            {"type": "GraphicRaycaster"}]


def rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=None):
    f = {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max), "anchoredPosition": units(pos),
         "sizeDelta": units(size)}
    if pivot:
        f["pivot"] = list(pivot)
    return {"type": "RectTransform", "fields": f}


def ui(name, rt, components=(), children=(), active=True, oid=None):
    o = {"name": name, "layer": "UI", "components": [rt] + list(components)}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    if oid is not None:
        o["id"] = oid
    return o


def image(sheet_path=None, color=(1, 1, 1, 1), raycast=False, extra=None, oid=None):
    fields = {"color": list(color), "raycastTarget": raycast}
    fields.update(extra or {})
    comps = [{"type": "Image", "fields": fields}]
    if oid is not None:
        comps[0]["id"] = oid
    if sheet_path:
        comps.append({"type": "SheetSprite", "fields": {"path": "Sprites/" + sheet_path}})
    return comps


def text(value, size=28, color=(1, 1, 1, 1), align="MiddleCenter", style="Normal", oid=None, fit_down_to=None):
    """A text; with `fit_down_to` a single line that shrinks (to that size at the least) rather than wrap."""
    c = {"type": "Text", "fields": {"text": value, "fontSize": round(size * UNIT), "color": list(color), "alignment": align,
                                    "fontStyle": style, "raycastTarget": False,
                                    "horizontalOverflow": "Wrap", "verticalOverflow": "Overflow"}}
    if fit_down_to is not None:
        c["fields"].update({"horizontalOverflow": "Overflow", "resizeTextForBestFit": True,
                            "resizeTextMinSize": round(fit_down_to * UNIT), "resizeTextMaxSize": round(size * UNIT)})
    if oid is not None:
        c["id"] = oid
    return c


def stretch():
    return rect((0, 0), (1, 1))


def button(name, label, sprite, pos, target_id, operation, size=(260, 84), anchor=(0.5, 0.5)):
    return ui(name, rect(anchor, anchor, pos, size),
              image("GorlundInterface/" + sprite, raycast=True) +
              [{"type": "Button", "fields": {"onClick": [{"target": {"ref": target_id}, "operation": operation,
                                                          "mode": "Void"}]}}],
              [ui("Label", stretch(), [text(label, 32, (1, 1, 1, 1), style="Bold")])])


DARK_TEXT = (0.24, 0.14, 0.07, 1)


MODAL = {"type": "ModalPanel"}  # takes the pointer while shown: the HUD beside it does not act


def panel(name, title, body_children, oid=None, backdrop=0.55):
    """A dimmed screen with a parchment sheet in the middle."""
    return ui(name, stretch(), image(None, (0, 0, 0, backdrop), raycast=True) + [MODAL],
              [ui("Sheet", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (760, 520)),
                  image("GorlundInterface/PanelParchment"),
                  [ui("Ribbon", rect((0.5, 1), (0.5, 1), (0, -10), (560, 110)), image("GorlundInterface/Ribbon"),
                      [ui("Title", stretch(), [text(title, 40, (1, 0.96, 0.85, 1), style="Bold")])])] +
                  list(body_children))],
              active=False, oid=oid)


# ------------------------------------------------------------------ the mission flow prefab

def mission_flow():
    ids = Ids()
    root_id = 1
    gm_id = 2
    holder_id, terrain_id = ids(), ids()
    hud_id, panels_id = ids(), ids()
    start_id, header_id, desc_id = ids(), ids(), ids()
    complete_id, reward_text_id = ids(), ids()
    failed_id, finish_id = ids(), ids()
    cash_id, cash_text_id = ids(), ids()
    target_text_id, target_image_id, target_amount_id = ids(), ids(), ids()
    health_fill_id = ids()
    run_id, timer_id, timer_text_id = ids(), ids(), ids()
    label_id, label_text_id = ids(), ids()

    objective = ui("Objective", rect((0, 1), (0, 1), (24, -24), (330, 96), pivot=(0, 1)),
                   image("GorlundInterface/PanelDark", (1, 1, 1, 0.92)),
                   [ui("TargetText", rect((0, 0), (0, 1), (20, 0), (150, 0), pivot=(0, 0.5)),
                       [text("Target:", 30, align="MiddleLeft", style="Bold", oid=target_text_id)]),
                    ui("TargetImage", rect((0, 0.5), (0, 0.5), (200, 0), (78, 78)),
                       image(None, extra={"preserveAspect": True}, oid=target_image_id)),
                    ui("TargetAmount", rect((0, 0), (0, 1), (250, 0), (80, 0), pivot=(0, 0.5)),
                       [text("", 32, (1, 0.86, 0.3, 1), align="MiddleLeft", style="Bold", oid=target_amount_id)])])
    objective["components"].append({"type": "MissionTarget", "fields": {
        "targetText": {"ref": target_text_id}, "targetImage": {"ref": target_image_id},
        "targetAmount": {"ref": target_amount_id}}})

    health = ui("Health", rect((0, 1), (0, 1), (380, -52), (300, 40), pivot=(0, 1)),
                image("GorlundInterface/HealthBarFill"),
                [ui("Damage", stretch(),
                    image(None, (0.45, 0.05, 0.05, 0.9),
                          extra={"type": "Filled", "fillMethod": "Horizontal", "fillOrigin": 1, "fillAmount": 0},
                          oid=health_fill_id)),
                 ui("Heart", rect((0, 0.5), (0, 0.5), (0, 0), (56, 56)),
                    image("GorlundIcons/Heart", extra={"preserveAspect": True}))])

    cash = ui("Cash", rect((1, 1), (1, 1), (-260, -34), (250, 70), pivot=(1, 1)),
              image("GorlundInterface/PanelDark", (1, 1, 1, 0.92)),
              [ui("Coin", rect((0, 0.5), (0, 0.5), (40, 0), (56, 56)),
                  image("GorlundIcons/Coin", extra={"preserveAspect": True})),
               ui("Amount", rect((0, 0), (1, 1), (30, 0), (-60, 0)),
                  [text("$0", 34, (1, 0.86, 0.3, 1), style="Bold", oid=cash_text_id)])], oid=cash_id)

    run_hint = ui("Run", rect((0.5, 0.5), (0.5, 0.5), (0, 80), (520, 120)),
                  [text("RUN!", 86, (1, 0.3, 0.15, 1), style="Bold")], active=False, oid=run_id)
    bomb_timer = ui("BombTimer", rect((0.5, 1), (0.5, 1), (0, -120), (250, 90), pivot=(0.5, 1)),
                    image("GorlundInterface/PanelDark", (1, 1, 1, 0.95)),
                    [ui("Bomb", rect((0, 0.5), (0, 0.5), (44, 0), (64, 64)),
                        image("GorlundIcons/Bomb", extra={"preserveAspect": True})),
                     ui("Time", rect((0, 0), (1, 1), (36, 0), (-72, 0)),
                        [text("0:30", 52, (1, 0.42, 0.2, 1), style="Bold", oid=timer_text_id)])],
                    active=False, oid=timer_id)
    cash_label = ui("CashLabel", rect((0.5, 0.5), (0.5, 0.5), (0, 60), (240, 70)),
                    [text("+100$", 44, (1, 0.86, 0.3, 1), style="Bold", oid=label_text_id),
                     {"type": "CashAddFloat", "fields": {"speed": 120 * UNIT, "cashText": {"ref": label_text_id}}}],
                    active=False, oid=label_id)
    cash_labels = ui("CashLabels", stretch(), [{"type": "AddCashSpawner", "fields": {"template": {"ref": label_id}}}],
                     [cash_label])

    hud = ui("MissionHud", stretch(),
             canvas(5) + [
              {"type": "CanvasController", "fields": {"run": {"ref": run_id}, "timer": {"ref": timer_id}}}],
             [objective, health, cash, bomb_timer, run_hint, cash_labels], oid=hud_id)

    start = panel("MissionStartPanel", "New Mission", [
        ui("Header", rect((0.5, 1), (0.5, 1), (0, -170), (660, 80)),
           [text("", 46, DARK_TEXT, style="Bold")], oid=header_id),
        ui("Description", rect((0.5, 0.5), (0.5, 0.5), (0, -60), (620, 220)),
           [text("", 32, DARK_TEXT)], oid=desc_id),
    ], oid=start_id, backdrop=0.35)
    start["components"].append({"type": "MissionPanel", "fields": {"header": {"ref": header_id},
                                                                    "description": {"ref": desc_id}}})
    complete = panel("MissionCompletePanel", "Mission Completed", [
        ui("RewardLabel", rect((0.5, 0.5), (0.5, 0.5), (0, 90), (600, 60)), [text("Reward", 34, DARK_TEXT)]),
        ui("RewardCoin", rect((0.5, 0.5), (0.5, 0.5), (-150, 10), (80, 80)),
           image("GorlundIcons/Cash", extra={"preserveAspect": True})),
        # The amount runs from the coin to the sheet's inner frame, on one line: a large reward
        # ("$100000" and more) is drawn smaller instead of breaking onto a second line.
        ui("Reward", rect((0.5, 0.5), (0.5, 0.5), (55, 10), (320, 90)),
           [text("$0", 64, (0.2, 0.5, 0.12, 1), style="Bold", oid=reward_text_id, fit_down_to=24)]),
        button("Continue", "Continue", "ButtonGreen", (150, -160), root_id, "FinishMission"),
        button("Menu", "Menu", "ButtonBlue", (-150, -160), root_id, "QuitToMenu"),
    ], oid=complete_id)
    failed = panel("MissionFailedPanel", "Mission Failed", [
        ui("Message", rect((0.5, 0.5), (0.5, 0.5), (0, 50), (620, 120)),
           [text("You fell. The island keeps its secrets a while longer.", 32, DARK_TEXT)]),
        button("Retry", "Retry", "ButtonGreen", (0, -110), root_id, "RetryMission", size=(240, 80)),
        button("Leave", "Leave", "ButtonRed", (-200, -200), root_id, "CancelMission", size=(220, 74)),
        button("Menu", "Menu", "ButtonBlue", (200, -200), root_id, "QuitToMenu", size=(220, 74)),
    ], oid=failed_id)
    # After the last mission: the menus' typing panel on a larger sheet; Menu leaves through FinishMission.
    title_id, message_id, small_id, tick_id = ids(), ids(), ids(), ids()
    finish = ui("FinishGamePanel", stretch(), image(None, (0, 0, 0, 0.8), raycast=True) + [MODAL], [
        ui("Sheet", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (900, 640)), image("GorlundInterface/PanelParchment") + [
            {"type": "AudioSource", "id": tick_id, "fields": {"clip": "Audio/typing_tick.wav", "playOnAwake": False,
                                                               "volume": 0.6}},
            {"type": "FinishGamePanel", "fields": {"title": {"ref": title_id}, "message": {"ref": message_id},
                                                   "smallPrint": {"ref": small_id},
                                                   "typingSound": {"ref": tick_id}}}], [
            ui("Ribbon", rect((0.5, 1), (0.5, 1), (0, -10), (620, 110)), image("GorlundInterface/Ribbon"),
               [ui("Title", stretch(), [text("", 40, (1, 0.96, 0.85, 1), style="Bold", oid=title_id)])]),
            ui("Message", rect((0.5, 0.5), (0.5, 0.5), (0, 20), (760, 330)),
               [text("", 28, DARK_TEXT, oid=message_id)]),
            ui("SmallPrint", rect((0.5, 0), (0.5, 0), (0, 150), (760, 40)),
               [text("", 20, DARK_TEXT, oid=small_id)]),
            button("Menu", "Menu", "ButtonGold", (0, -250), root_id, "FinishMission"),
        ])], active=False, oid=finish_id)

    panels = ui("MissionPanels", stretch(),
                canvas(20),
                [start, complete, failed, finish], oid=panels_id)

    missions = [{"asset": "%s/Mission%d" % (ASSET, i)} for i in range(MISSION_COUNT)]
    root = {
        "name": "MissionFlow", "id": root_id,
        "components": [
            {"type": "GameManager", "id": gm_id, "fields": {
                "cashPanel": {"ref": cash_id}, "missionHolder": {"ref": holder_id}, "levelAssets": {"ref": terrain_id},
                "gameCanvas": {"ref": hud_id}, "missionStartPanel": {"ref": start_id},
                "missionCompletePanel": {"ref": complete_id}, "rewardMoneyText": {"ref": reward_text_id},
                "missionFailedPanel": {"ref": failed_id}, "bombTimer": {"ref": timer_text_id},
                "finishGamePanel": {"ref": finish_id}}},
            {"type": "HealthBar", "fields": {"healthHolder": {"ref": health_fill_id}}},
        ],
        "children": [
            {"name": "MissionHolder", "id": holder_id,
             "components": [{"type": "MissionsReferenceHolder", "fields": {"missions": missions}}]},
            {"name": "LevelAssets", "id": terrain_id,
             "components": [{"type": "MissionsReferenceHolder", "fields": {"missions": TERRAIN_SLOTS}}]},
            hud, panels,
        ],
    }
    return {"objects": [root]}


# ------------------------------------------------------------------ object sets

def spawn_point(x, z, yaw):
    return {"name": "PlayerSpawnPoint", "position": at(x, z, 0.1), "rotation": [0, yaw, 0],
            "components": [{"type": "PlayerSpawnPoint"}]}


def arrow(ids, name="TargetPointer", active=False):
    oid = ids()
    return oid, {"name": name, "id": oid, "position": [0, 1.6, 0], "active": active, "layer": "Effects",
                 "children": [mesh("Cone", "Arrow", (0, 0, 0.5), (0.5, 0.5, 0.9), (90, 0, 0), "Head", "Effects"),
                              mesh("Cylinder", "Arrow", (0, 0, -0.35), (0.18, 0.45, 0.18), (90, 0, 0), "Shaft",
                                   "Effects")]}


def package(ids, x, z, keg=False):
    pointer_id, pointer = arrow(ids)
    look = ([mesh("Cylinder", "PowderKeg", (0, 0, 0), (0.8, 0.5, 0.8), name="Keg"),
             mesh("Cylinder", "PackageBand", (0, 0.3, 0), (0.84, 0.06, 0.84), name="BandTop"),
             mesh("Cylinder", "PackageBand", (0, -0.3, 0), (0.84, 0.06, 0.84), name="BandBottom"),
             mesh("Cylinder", "Fuse", (0, 0.62, 0), (0.06, 0.15, 0.06), name="Fuse")] if keg else
            [mesh("Cube", "Package", (0, 0, 0), (0.9, 0.7, 0.7), name="Crate"),
             mesh("Cube", "PackageBand", (0, 0, 0), (0.95, 0.12, 0.75), name="Band"),
             mesh("Cube", "PackageBand", (0, 0, 0), (0.12, 0.75, 0.75), name="Strap")])
    return {"name": "PowderKeg" if keg else "Package", "position": at(x, z, 1.0), "layer": "Props",
            "components": [{"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
                           {"type": "DeliveryObject", "fields": {"targetPointer": {"ref": pointer_id}}}],
            "children": look + [pointer]}


def destination(ids, name, x, z, detonation_time=None, hint_child=True):
    fields = {}
    if detonation_time is not None:
        fields["detonationTime"] = detonation_time
    children = [mesh("Cylinder", "ZoneRing", (0, 0.05, 0), (6, 0.05, 6), name="Ring", layer="Effects"),
                {"name": "Flag", "position": [2.6, 0, 2.6],
                 "children": [mesh("Cylinder", "Pole", (0, 1.6, 0), (0.1, 1.6, 0.1), name="Pole"),
                              mesh("Cube", "ZoneFlag", (0.45, 2.8, 0), (0.8, 0.5, 0.05), name="Cloth")]}]
    if not hint_child:
        children = children[1:]
    return {"name": name, "position": at(x, z), "layer": "Trigger",
            "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 3, 0],
                                                              "size": [6, 6, 6]}},
                           {"type": "DeliveryTarget", "fields": fields}],
            "children": children}


def enemy_spawn(x, z, yaw, count, reach=70):
    return {"name": "EnemySpawnPoint", "position": at(x, z, 0.05), "rotation": [0, yaw, 0],
            "components": [{"type": "EnemySpawnPoint", "fields": {
                "spawnTemplate": {"asset": "Resources/Prefabs/Characters/Skeleton"}, "howManySpawn": count,
                "spawnDistanceToPlayer": reach}}]}


def marker(ids, mission_id, x, z):
    button_id, panel_id, number_id, title_id = ids(), ids(), ids(), ids()
    done_id, open_id = ids(), ids()
    marker_id = ids()
    marker_canvas = ui("MarkerCanvas", stretch(), canvas(8), [
        ui("MissionTextPanel", rect((0.5, 0), (0.5, 0), (0, 250), (560, 150)),
           image("GorlundInterface/PanelParchment"), [
               ui("Number", rect((0, 1), (1, 1), (0, -36), (0, 50)), [text("", 30, DARK_TEXT, oid=number_id)]),
               ui("Title", rect((0, 0), (1, 1), (0, -22), (-40, -60)),
                  [text("", 40, DARK_TEXT, style="Bold", oid=title_id)])], active=False, oid=panel_id),
        ui("MissionStartButton", rect((0.5, 0), (0.5, 0), (0, 120), (280, 90)),
           image("GorlundInterface/ButtonGreen", raycast=True) + [{"type": "Button"}],
           [ui("Label", stretch(), [text("Start", 38, style="Bold")])], active=False, oid=button_id),
    ])
    done = particles("CompleteParticle", [1, 0.85, 0.3, 0.9], [1, 0.6, 0.1, 0], rate=18, life=1.6, speed=1.6,
                     size=(0.35, 0.05), angle=20, radius=0.9, active=False)
    done["id"] = done_id
    done["children"] = [mesh("Cylinder", "MarkerDone", (0, 0, 1.0), (1.6, 1.0, 1.6), (90, 0, 0), "Column",
                             "Effects")]
    open_fx = particles("UncompleteParticle", [0.3, 0.8, 1, 0.9], [0.2, 0.5, 1, 0], rate=30, life=2.0, speed=2.4,
                        size=(0.45, 0.08), angle=10, radius=0.8, active=False)
    open_fx["id"] = open_id
    open_fx["children"] = [mesh("Cylinder", "MarkerOpen", (0, 0, 2.0), (1.6, 2.0, 1.6), (90, 0, 0), "Column",
                                "Effects")]
    return {"name": "MissionEntryPoint%d" % mission_id, "id": marker_id, "position": at(x, z), "layer": "Trigger",
            "components": [
                {"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 1.5, 0], "size": [3, 3, 3]}},
                {"type": "MissionEntryPoint", "fields": {
                    "missionId": mission_id, "completeParticle": {"ref": done_id},
                    "uncompleteParticle": {"ref": open_id}, "missionStartButton": {"ref": button_id},
                    "missionTextPanel": {"ref": panel_id}, "missionNumber": {"ref": number_id},
                    "missionTitle": {"ref": title_id}}}],
            "children": [done, open_fx, marker_canvas]}


SPAWN = TERRAIN["spawn"]          # the beach beside the wreck
WRECK = (87.7, 69.2)
CAMP = (114.3, 103.7)             # the castaway camp between the huts
SKELETON_CAMP = (78.0, 150.0)     # up on the western plateau


def set_root(mission_id, children):
    return {"objects": [{"name": "Mission%d" % mission_id, "children": children}]}


def mission0():
    ids = Ids()
    castaway = {"name": "CastawaySpawn", "position": at(119.0, 108.0), "rotation": [0, 220, 0],
                "components": [{"type": "FreeGameSpawnPoint", "fields": {
                    "template": {"asset": "Animation/Rigs/AllyRig"}, "ally": True}}]}
    return set_root(0, [
        spawn_point(SPAWN[0], SPAWN[2], 38),
        marker(ids, 1, 99.0, 84.0),
        marker(ids, 2, 108.0, 98.0),
        marker(ids, 3, 118.0, 97.0),
        marker(ids, 4, 93.0, 76.0),
        castaway,
    ] + chain_missions.free_game_extras(ids))


def mission1():
    ids = Ids()
    return set_root(1, [spawn_point(SPAWN[0], SPAWN[2], 38),
                        package(ids, SPAWN[0] + 1.0, SPAWN[2] + 1.5),
                        destination(ids, "CastawayCamp", CAMP[0] + 3.0, CAMP[1] - 3.0)])


def mission2():
    sx, sz = SKELETON_CAMP
    return set_root(2, [spawn_point(CAMP[0] - 8.0, CAMP[1] + 4.0, 300),
                        enemy_spawn(sx, sz, 120, 1), enemy_spawn(sx + 5, sz - 3, 140, 1),
                        enemy_spawn(sx - 3, sz + 5, 100, 1)])


def wreck_target(ids):
    camera_id, holder_id = ids(), ids()
    explosions = []
    spots = [(0, 0.5, 0), (-3, 1.5, 2), (3, 1.0, -2), (-1, 2.5, -3), (2, 2.0, 3)]
    children = []
    for i, (dx, dy, dz) in enumerate(spots):
        eid = ids()
        explosions.append({"ref": eid})
        fx = particles("Explosion%d" % i, [1, 0.75, 0.3, 1], [0.9, 0.25, 0.05, 0], rate=25, life=1.1, speed=9,
                       size=(3.0, 6.0), angle=70, radius=0.8, gravity=0.4, active=False, loop=True,
                       bursts=[{"time": 0, "count": 70}], max_particles=140)
        fx["children"] = [particles("Smoke", [0.25, 0.22, 0.2, 0.8], [0.5, 0.5, 0.5, 0], rate=12, life=3.5, speed=3,
                                    size=(3.0, 8.0), angle=25, radius=1.5, gravity=-0.05, material="Smoke")]
        fx["position"] = [dx, dy, dz]
        fx["id"] = eid
        children.append(fx)
    fire = particles("Fire", [1, 0.55, 0.1, 0.9], [0.6, 0.1, 0, 0], rate=60, life=1.4, speed=4, size=(2.6, 0.8),
                     angle=20, radius=2.5, gravity=-0.2)
    children.append(fire)
    holder = {"name": "Explosions", "id": holder_id, "active": False, "children": children}
    camera = {"name": "ExplosionCamera", "id": camera_id, "active": False, "position": [22, 9, -14],
              "rotation": [14, -58, 0],
              "components": [{"type": "Camera", "fields": {"fieldOfView": 55, "depth": 5, "farClipPlane": 900}}]}
    return {"name": "WreckCharges", "position": at(WRECK[0], WRECK[1]),
            "components": [{"type": "DetonateTarget", "fields": {
                "explosionsHolder": {"ref": holder_id}, "explosions": explosions, "cameraObject": {"ref": camera_id}}}],
            "children": [holder, camera]}


def mission3():
    ids = Ids()
    return set_root(3, [spawn_point(CAMP[0] - 6.0, CAMP[1] - 8.0, 220),
                        package(ids, CAMP[0] - 5.0, CAMP[1] - 9.0, keg=True),
                        destination(ids, "WreckDigSite", WRECK[0] + 6.0, WRECK[1] + 5.0, detonation_time=30),
                        wreck_target(ids),
                        {"name": "CastawaySpot", "position": at(CAMP[0] - 10.0, CAMP[1] - 14.0)}])


def mission4():
    return set_root(4, [spawn_point(WRECK[0] + 10.0, WRECK[1] + 8.0, 20),
                        enemy_spawn(70.0, 110.0, 150, 2, reach=90), enemy_spawn(135.0, 85.0, 250, 2, reach=90),
                        enemy_spawn(105.0, 125.0, 190, 1, reach=90)])


def write(name, doc):
    path = os.path.join(OUT, name)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    os.makedirs(os.path.join(OUT, "Materials"), exist_ok=True)
    for name, m in MATERIALS.items():
        with open(os.path.join(OUT, "Materials", name + ".material.json"), "w") as f:
            json.dump(m, f)
            f.write("\n")
    write("MissionFlow.prefab.json", mission_flow())
    for i, build in enumerate([mission0, mission1, mission2, mission3, mission4]):
        write("Mission%d.prefab.json" % i, build())
    chain_missions.write_chain()


if __name__ == "__main__":
    import chain_missions  # noqa: E402  (it builds on the helpers above)
    main()
