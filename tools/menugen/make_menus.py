#!/usr/bin/env python3
"""Writes the menus: the splash and main-menu scenes, the screen fader with its loading
screen, and the game scene's pause menu (prefabs under Resources/Prefabs/Menus).

Deterministic, so running it again gives the same files. Usage:
    python3 tools/menugen/make_menus.py [--assets DIR]

Every canvas is laid out for a 1920 x 1080 reference screen and scales with the screen's
height, so a wide phone (2340 x 1080) gets more room at the sides and a 1280 x 720 window
the same layout smaller.
"""
import argparse
import json
import os

SPRITES = "Resources/Sprites"
UI_LAYER = "UI"
GOLD = [0.96, 0.78, 0.31, 1]
PARCHMENT = [0.98, 0.92, 0.78, 1]
INK = [0.12, 0.08, 0.06, 1]
WHITE = [1, 1, 1, 1]
MAIN_MIXER = "Audio/Mixers/Main"
VEHICLE_MIXER = "Audio/Mixers/Vehicles"


FOCUS_IDS = [100000]


def focus_frame():
    """A gold frame round a widget, shown while it has the keyboard or gamepad focus."""
    FOCUS_IDS[0] += 1
    oid = FOCUS_IDS[0]
    frame = obj("Focus", [rect((0, 0), (1, 1), (0, 0), (22, 22)),
                          image(sprite("GorlundInterface", "Frame"), color=[1, 0.9, 0.45, 1], sliced=True)],
                active=False, oid=oid)
    return frame, {"type": "FocusMarker", "fields": {"marker": {"ref": oid}}}


class Ids:
    def __init__(self):
        self.next = 1

    def take(self):
        self.next += 1
        return self.next - 1


def sprite(sheet, name):
    return f"{SPRITES}/{sheet}/{name}"


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {
        "anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min),
        "anchoredPosition": list(pos), "sizeDelta": list(size), "pivot": list(pivot)}}


def stretch(inset=0):
    return rect((0, 0), (1, 1), (0, 0), (-2 * inset, -2 * inset))


def obj(name, components, children=(), active=True, oid=None):
    o = {"name": name, "layer": UI_LAYER, "components": components}
    if oid is not None:
        o["id"] = oid
    if not active:
        o["active"] = False
    if children:
        o["children"] = list(children)
    return o


def image(path=None, color=WHITE, sliced=False, raycast=False, cid=None, **extra):
    fields = {"color": color, "raycastTarget": raycast}
    if path:
        fields["sprite"] = path
    if sliced:
        fields["type"] = "Sliced"
    fields.update(extra)
    c = {"type": "Image", "fields": fields}
    if cid is not None:
        c["id"] = cid
    return c


def text(value, size=36, color=PARCHMENT, align="MiddleCenter", bold=False, cid=None, wrap=True):
    fields = {"text": value, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False,
              "horizontalOverflow": "Wrap" if wrap else "Overflow"}
    if bold:
        fields["fontStyle"] = "Bold"
    c = {"type": "Text", "fields": fields}
    if cid is not None:
        c["id"] = cid
    return c


def label(name, value, size, color=PARCHMENT, shadow=True, bold=True, rect_=None, align="MiddleCenter"):
    """A text with a dark drop shadow, so it reads on the painted backdrops."""
    rt = rect_ or stretch()
    parts = []
    if shadow:
        r = json.loads(json.dumps(rt))
        r["fields"]["anchoredPosition"] = [r["fields"]["anchoredPosition"][0] + 3, r["fields"]["anchoredPosition"][1] - 4]
        parts.append(obj(name + "Shadow", [r, text(value, size, [0, 0, 0, 0.55], align, bold)]))
    parts.append(obj(name, [rt, text(value, size, color, align, bold)]))
    return parts


FOCUS = {"normalColor": WHITE, "highlightedColor": [1, 0.95, 0.8, 1], "pressedColor": [0.8, 0.75, 0.65, 1],
         "selectedColor": [1, 0.86, 0.45, 1], "disabledColor": [0.6, 0.6, 0.6, 0.8]}


def calls(target, operation, mode="Void", **arg):
    c = {"target": {"ref": target}, "operation": operation, "mode": mode}
    c.update(arg)
    return [c]


def button(name, caption, colour, pos, size=(520, 110), anchor=(0.5, 0.5), on_click=None, icon=None, oid=None,
           font=44, interactable=True, extra_components=()):
    fields = {"colors": FOCUS}
    if on_click:
        fields["onClick"] = on_click
    if not interactable:
        fields["interactable"] = False
    comps = [rect(anchor, anchor, pos, size), image(sprite("GorlundInterface", "Button" + colour), sliced=True,
                                                     raycast=True),
             {"type": "Button", "fields": fields}] + list(extra_components)
    frame, marker = focus_frame()
    comps.append(marker)
    children = [frame]
    if icon:
        children.append(obj("Icon", [rect((0, 0.5), (0, 0.5), (62, 4), (72, 72)), image(icon)]))
    if caption:
        children.append(obj("Label", [rect((0, 0), (1, 1), (26 if icon else 0, 4), (-60 if icon else -20, 0)),
                                      text(caption, font, WHITE, bold=True)]))
    return obj(name, comps, children, oid=oid)


def canvas_root(name, order, components=(), children=(), oid=None, active=True, whole=False):
    """A root canvas on the 1920 x 1080 reference. It follows the screen's height; a `whole` one (a page
    laid out across the full reference width) keeps the whole reference on screen instead, so a
    screen narrower than 16:9 (4:3) gets more room above and below rather than losing its sides."""
    scaler = {"referenceResolution": [1920, 1080], "matchWidthOrHeight": 1}
    if whole:
        scaler["screenMatchMode"] = "Expand"
    comps = [stretch(), {"type": "Canvas", "fields": {"sortingOrder": order}},
             {"type": "CanvasScaler", "fields": scaler},
             {"type": "GraphicRaycaster"}] + list(components)
    return obj(name, comps, children, active=active, oid=oid)


def data_manager():
    return {"name": "DataManager", "components": [
        {"type": "DataManager", "fields": {"audioMixers": [MAIN_MIXER, VEHICLE_MIXER]}}]}


def event_system():
    return {"name": "EventSystem", "components": [{"type": "PointerEventSystem"}]}


def click_sounds():
    return {"name": "UiSounds", "components": [
        {"type": "AudioSource", "fields": {"outputAudioMixerGroup": {"mixer": MAIN_MIXER, "group": "SFX"}}},
        {"type": "UiClickSound", "fields": {"clickClip": "Audio/ui_click.wav", "backClip": "Audio/ui_back.wav"}}]}


def backdrop(name, picture, dim=0.0):
    children = []
    if dim:
        children.append(obj("Shade", [stretch(), image(color=[0.02, 0.03, 0.05, dim])]))
    return obj(name, [stretch(), image(picture)], children)


def title(y, size=150):
    """The emblem beside the game's name (written by TitleChanger)."""
    board_y = y
    parts = [obj("Emblem", [rect((0.5, 0.5), None, (-520, board_y), (230, 230)), image(sprite("MenuArt", "TitleEmblem"))])]
    shadow = obj("TitleShadow", [rect((0.5, 0.5), None, (84, board_y - 6), (1000, 190)),
                                 text("Saltmarrow", size, [0.1, 0.05, 0.02, 0.7], bold=True, wrap=False),
                                 {"type": "TitleChanger"}])
    name = obj("Title", [rect((0.5, 0.5), None, (78, board_y), (1000, 190)),
                         text("Saltmarrow", size, GOLD, bold=True, wrap=False), {"type": "TitleChanger"}])
    return parts + [shadow, name]


# ------------------------------------------------------------------- fader
def fader_prefab():
    ids = Ids()
    black, loading, over = ids.take(), ids.take(), ids.take()

    def look(name, cid, colour, children=()):
        return obj(name, [stretch(), image(color=colour, raycast=True),
                          {"type": "CanvasGroup", "fields": {"alpha": 0, "blocksRaycasts": False}}],
                   children, oid=cid)

    root = canvas_root("ScreenFader", 10000, [
        {"type": "ScreenFader", "fields": {
            "faderCanvasGroup": {"ref": black}, "loadingCanvasGroup": {"ref": loading},
            "gameOverCanvasGroup": {"ref": over}, "loadingContent": "Resources/Prefabs/Menus/LoadingContent"}}],
        [look("Black", black, [0, 0, 0, 1]),
         look("Loading", loading, [0.05, 0.08, 0.12, 1]),
         look("GameOver", over, [0.27, 0.03, 0.03, 1],
              label("GameOverText", "GAME OVER", 120, [0.9, 0.24, 0.16, 1]))])
    return {"objects": [root]}


def loading_content_prefab():
    ids = Ids()
    picture, spinner = ids.take(), ids.take()
    pictures = [sprite("LoadingScreens", n) for n in ("WreckIsle", "BoneCity", "FortIsland")]
    band = obj("Band", [rect((0, 0), (1, 0), (0, 0), (0, 150), (0.5, 0)), image(color=[0.03, 0.04, 0.06, 0.72])],
               label("LoadingText", "Loading...", 52, PARCHMENT,
                     rect_=rect((1, 0.5), None, (-330, 0), (420, 100)), align="MiddleRight") +
               [obj("Spinner", [rect((1, 0.5), None, (-80, 0), (96, 96)),
                                image(sprite("GorlundInterface", "Spinner"), color=GOLD),
                                {"type": "LoadingCircle", "fields": {"rectComponent": {"ref": spinner}, "rotateSpeed": 200}}],
                    oid=spinner)])
    root = obj("LoadingContent", [stretch(), image(pictures[0], cid=picture),
                                  {"type": "RandomLoadingScreenImage",
                                   "fields": {"imageComponent": {"ref": picture}, "loadingScreens": pictures}}],
               [band])
    return {"objects": [root]}


# ------------------------------------------------------------------- splash
def splash_scene():
    ids = Ids()
    fill = ids.take()
    bar = obj("ProgressBar", [rect((0.5, 0), None, (0, 190), (900, 44)),
                              image(sprite("GorlundInterface", "ProgressBarBack"), sliced=True)],
              [obj("Fill", [stretch(6), image(sprite("GorlundInterface", "ProgressBarFill"), cid=fill,
                                               type="Filled", fillMethod="Horizontal", fillOrigin=0, fillAmount=0)])])
    canvas = canvas_root("SplashCanvas", 0, children=[backdrop("Backdrop", sprite("MenuBackground", "MenuHorizon"), 0.25)]
                         + title(120, 160) + [bar] +
                         label("Hint", "Ahoy! Hoisting the sails...", 34, PARCHMENT,
                               rect_=rect((0.5, 0), None, (0, 120), (900, 60))))
    return {"objects": [
        {"name": "Scene 0 Object", "components": [{"type": "Scene0", "fields": {"fillImage": {"ref": fill}}}]},
        data_manager(),
        {"name": "ScreenFader", "prefab": "Resources/Prefabs/Menus/ScreenFader"},
        canvas,
    ]}


# ------------------------------------------------------------------- menu
def back_stack_window(close_button):
    """Puts the page on the back stack while shown; the back action presses `close_button`."""
    return {"type": "BackStackWindow", "fields": {"closeButton": {"ref": close_button}}}


def modal_panel():
    """While shown the page takes the pointer: the HUD buttons around it (on any canvas) do not act."""
    return {"type": "ModalPanel"}


def mission_entry(name, locked):
    """One entry of the mission list: open (child 0) or locked (child 1)."""
    card = "PanelDark" if locked else "PanelParchment"
    ink = [0.85, 0.8, 0.72, 1] if locked else INK
    fields = {"colors": FOCUS}
    if locked:
        fields["interactable"] = False  # a locked mission cannot be started
    children = [
        obj("NumberDisc", [rect((0, 1), None, (46, -44), (64, 64)), image(sprite("GorlundIcons", "Coin"),
                                                                          color=[0.7, 0.7, 0.7, 1] if locked else WHITE)],
            [obj("Number", [stretch(), text("1", 30, INK, bold=True)])]),
        obj("Header", [rect((0, 1), (1, 1), (22, -46), (-136, 70), (0.5, 0.5)),
                       dict(text("Title", 30, ink, "MiddleLeft", bold=True),
                            fields=dict(text("Title", 30, ink, "MiddleLeft", bold=True)["fields"],
                                        resizeTextForBestFit=True, resizeTextMinSize=17, resizeTextMaxSize=30))]),
        obj("Description", [rect((0, 0), (1, 1), (-52, -36), (-140, -112), (0.5, 0.5)),
                            dict(text("Description", 21, ink, "UpperLeft"),
                                 fields=dict(text("Description", 21, ink, "UpperLeft")["fields"],
                                             resizeTextForBestFit=True, resizeTextMinSize=14, resizeTextMaxSize=21))]),
        obj("Target", [rect((1, 0), None, (-62, 62), (104, 104)),
                       image(sprite("GorlundTargets", "Delivery"), color=[0.55, 0.55, 0.55, 1] if locked else WHITE,
                             preserveAspect=True)]),
        obj("New", [rect((1, 1), None, (-22, -20), (86, 86)), image(sprite("GorlundInterface", "New"))],
            [obj("NewText", [stretch(), text("NEW", 20, WHITE, bold=True)])], active=False),
    ]
    components = [rect((0.5, 0.5), None, (0, 0), (340, 250)),
                  image(sprite("GorlundInterface", card), sliced=True, raycast=True),
                  {"type": "Button", "fields": fields}]
    if not locked:
        frame, marker = focus_frame()
        children.append(frame)
        components.append(marker)
    if locked:
        children.append(obj("Lock", [rect((1, 0), None, (-62, 62), (64, 64)), image(sprite("GorlundIcons", "Lock"))]))
    return obj(name, components, children)


SHOP_WINDOW, SHOP_OPENER, VIDEO_BUTTON, NOTICE = 1901, 1902, 1903, 1904

# The cross-promotion tile's shape (its prefab fills whatever slot it is put in).
PROMO_TILE = (200, 242)


def promo_slot(anchor, pos, scale=1.0):
    """A slot holding the cross-promotion tile (the prefab is the cross-promotion's own). Each page
    that shows the tile has a slot of its own, laid out with the page's buttons; the tile that comes
    up with its page sets itself on the promotion's view."""
    size = (round(PROMO_TILE[0] * scale), round(PROMO_TILE[1] * scale))
    return obj("CrossPromotionSlot", [rect(anchor, None, pos, size)], [
        obj("TileSlot", [stretch()],
            [{"name": "CrossPromoWidget", "prefab": "Resources/Prefabs/CrossPromo/CrossPromoTile"}])])


def menu_scene():
    ids = Ids()
    menu, main_panel, select_panel, notice = ids.take(), ids.take(), ids.take(), ids.take()
    templates, mission_list, back, prev, nxt, select = ids.take(), ids.take(), ids.take(), ids.take(), ids.take(), ids.take()

    column_x, top = 470, 95
    main = obj("MainMenuPanel", [stretch()], [
        button("OpenWorld", "Open World", "Green", (column_x, top), on_click=calls(menu, "OperWorld"),
               icon=sprite("GorlundIcons", "Map")),
        button("Begin", "Begin", "Gold", (column_x, top - 130), on_click=calls(menu, "Begin"),
               icon=sprite("GorlundIcons", "Play")),
        button("Missions", "Missions", "Blue", (column_x, top - 260), on_click=calls(menu, "OpenMissionPanel"),
               icon=sprite("GorlundIcons", "Mission")),
        button("Quit", "Quit", "Red", (column_x, top - 390), on_click=calls(menu, "Quit"),
               icon=sprite("GorlundIcons", "Quit")),
        # The video offer: the rewards connect it (a video pays money).
        button("RewardedVideo", "Free $10000", "Gold", (column_x, top - 530), size=(420, 96), font=36,
               icon=sprite("GorlundIcons", "Video"), on_click=calls(VIDEO_BUTTON, "ShowRewardedVideo"),
               extra_components=[{"type": "RewardVideoButton", "id": VIDEO_BUTTON}]),
        # The permanent shop opens over the menu (its window is the shop's own prefab).
        button("Shop", "Shop", "Blue", (-200, -90), size=(320, 96), anchor=(1, 1), font=40,
               on_click=calls(SHOP_OPENER, "ShowShop"), icon=sprite("GorlundIcons", "Shop"),
               extra_components=[{"type": "ShopScreen", "id": SHOP_OPENER,
                                  "fields": {"shopPanel": {"ref": SHOP_WINDOW}}}]),
        # The daily rewards' opener and calendar (the shop's own prefab).
        {"name": "DailyRewards", "prefab": "Resources/Prefabs/Shop/DailyRewards"},
        # The cross-promotion tile in the free lower left, clear of the button column and the title.
        promo_slot((0, 0), (250, 190)),
    ] + title(330) + label("Tagline", "Castaway. Pirate. Legend.", 40, PARCHMENT,
                           rect_=rect((0.5, 0.5), None, (78, 220), (1000, 70)), bold=False), oid=main_panel)

    success, failure = ids.take(), ids.take()
    close_notice = ids.take()
    # The pages over the main panel are windows of the back stack: the back action (Escape, a gamepad's B,
    # a phone's back key) presses the page's own close button, so it closes the top page and only it.
    reward_notice = obj("RewardedVideoStatement", [rect((0.5, 0.5), None, (0, 0), (760, 340)),
                                                   image(sprite("GorlundInterface", "PanelWood"), sliced=True, raycast=True),
                                                   {"type": "RewardedVideoStatement", "id": NOTICE, "fields": {
                                                       "succesedStatement": {"ref": success},
                                                       "failedStatement": {"ref": failure}}},
                                                   back_stack_window(close_notice)], [
        obj("Success", [stretch()], label("NoticeText", "Thanks for watching!\n$10000 is in your purse.", 40,
                                          PARCHMENT, rect_=rect((0, 0), (1, 1), (0, 40), (-60, -100))),
            active=False, oid=success),
        obj("Failure", [stretch()], label("FailureText", "No video to watch right now.\nTry again later!", 40,
                                          PARCHMENT, rect_=rect((0, 0), (1, 1), (0, 40), (-60, -100))),
            active=False, oid=failure),
        button("CloseNotice", "OK", "Green", (0, 70), size=(240, 90), anchor=(0.5, 0), font=40,
               on_click=calls(NOTICE, "DisableRewardedStatement"), oid=close_notice),
    ], active=False, oid=notice)

    bottom_row = -478  # from the page's middle: 62 above the bottom of a 1080-high canvas
    select_children = [
        obj("Shade", [stretch(), image(color=[0.02, 0.04, 0.07, 0.62], raycast=True)]),
        obj("Board", [rect((0.5, 0.5), None, (0, -10), (1840, 1000)), image(sprite("GorlundInterface", "PanelWood"),
                                                                         sliced=True)]),
        *label("SelectTitle", "Choose a Mission", 64, GOLD, rect_=rect((0.5, 0.5), None, (0, 470), (1200, 100))),
        obj("MissionList", [rect((0.5, 0.5), None, (0, 10), (1780, 790)),
                            {"type": "GridLayoutGroup", "fields": {
                                "cellSize": [340, 250], "spacing": [20, 20], "constraint": "FixedColumnCount",
                                "constraintCount": 5, "childAlignment": "UpperCenter"}}], oid=mission_list),
        obj("MissionButtonTemplate", [rect((0.5, 0.5), None, (0, 0), (340, 250))],
            [mission_entry("OpenEntry", False), mission_entry("LockedEntry", True)], active=False, oid=templates),
        # The bottom row, under the list: the promotion's tile (smaller, the row is low) at the board's
        # left edge, Back beside it, the page arrows in the middle.
        promo_slot((0.5, 0.5), (-835, bottom_row + 16), scale=0.56),
        button("MissionsBackButton", "Back", "Red", (-590, bottom_row), size=(300, 96),
               on_click=calls(menu, "MissionsBackButton"), icon=sprite("GorlundIcons", "Back"), oid=back, font=40),
        button("PreviousPageButton", "", "Blue", (-110, bottom_row), size=(160, 96),
               icon=sprite("GorlundIcons", "Back"), oid=prev),
        button("NextPageButton", "", "Blue", (110, bottom_row), size=(160, 96),
               icon=sprite("GorlundIcons", "Next"), oid=nxt),
    ]
    for b in select_children:
        if b["name"] in ("PreviousPageButton", "NextPageButton"):
            b["children"][0]["components"][0] = rect((0.5, 0.5), None, (0, 4), (64, 64))
    select_panel_obj = obj("MissionsSelectPanel", [stretch(), {"type": "MissionSelectPanel", "id": select, "fields": {
        "missionButtonTemplate": {"ref": templates}, "missionList": {"ref": mission_list},
        "missionSelectBackButton": {"ref": back}, "previousPageButton": {"ref": prev},
        "nextPageButton": {"ref": nxt}}}, back_stack_window(back)], select_children, active=False, oid=select_panel)

    canvas = canvas_root("MenuCanvas", 0, [
        {"type": "Menu", "id": menu, "fields": {
            "mainMenuPanel": {"ref": main_panel}, "missionsSelectPanel": {"ref": select_panel},
            "rewardedVideoStatement": {"ref": notice}}},
        {"type": "HideLoading"}, {"type": "PlayScene0"}],
        [backdrop("Backdrop", sprite("MenuBackground", "MenuHorizon")), main, select_panel_obj, reward_notice],
        whole=True)
    # The promotion's confirmation window, above the menu.
    promo_window = obj("CrossPromoWindowCanvas", [{"type": "RectTransform"}, {"type": "Canvas", "fields": {"sortingOrder": 40}},
                                                  {"type": "CanvasScaler", "fields": {"referenceResolution": [1920, 1080],
                                                                                      "matchWidthOrHeight": 0.5}},
                                                  {"type": "GraphicRaycaster"}],
                       [{"name": "CrossPromoWindow", "prefab": "Resources/Prefabs/CrossPromo/CrossPromoWindow"}])
    music = {"name": "MenuMusic", "components": [
        {"type": "AudioSource", "fields": {"clip": "Audio/menu_shanty.wav", "loop": True, "playOnAwake": True,
                                           "volume": 0.8,
                                           "outputAudioMixerGroup": {"mixer": MAIN_MIXER, "group": "Music"}}}]}
    shop = {"name": "ShopWindow", "id": SHOP_WINDOW, "prefab": "Resources/Prefabs/Shop/ShopWindow"}
    sounds = {"name": "EconomySounds", "prefab": "Resources/Prefabs/Shop/EconomySounds"}
    return {"objects": [data_manager(), event_system(), click_sounds(), music, canvas, promo_window, shop, sounds]}


# ------------------------------------------------------------------- pause menu
def slider(name, y, parameter, caption, ids):
    fill, handle, value = ids.take(), ids.take(), ids.take()
    return obj(name + "Row", [rect((0.5, 0.5), None, (0, y), (1100, 110))], [
        *label(name + "Caption", caption, 40, PARCHMENT, rect_=rect((0, 0.5), None, (160, 0), (320, 80)),
               align="MiddleLeft"),
        obj(name, [rect((0.5, 0.5), None, (120, 0), (560, 40)),
                   image(sprite("GorlundOptions", "SliderBackground"), sliced=True, raycast=True),
                   {"type": "Slider", "fields": {"fillRect": {"ref": fill}, "handleRect": {"ref": handle},
                                                 "minValue": -40, "maxValue": 0, "colors": FOCUS}},
                   {"type": "VolumeSlider", "fields": {"parameter": parameter, "mixers": [MAIN_MIXER, VEHICLE_MIXER],
                                                       "valueLabel": {"ref": value}}}], [
            obj("FillArea", [rect((0, 0), (1, 1), (0, 0), (-20, -8))], [
                obj("Fill", [rect((0, 0), (0, 1), (0, 0), (20, 0), (0, 0.5)),
                             image(sprite("GorlundOptions", "SliderFill"), sliced=True)], oid=fill)]),
            obj("HandleArea", [rect((0, 0), (1, 1), (0, 0), (-40, 0))], [
                obj("Handle", [rect((0, 0), (0, 1), (0, 0), (56, 16)), image(sprite("GorlundOptions", "SliderHandle"))],
                    oid=handle)]),
        ]),
        obj(name + "Value", [rect((1, 0.5), None, (-60, 0), (140, 80)), text("100%", 36, PARCHMENT, bold=True)], oid=value),
    ])


def pause_prefab():
    ids = Ids()
    start_ui = ids.take()
    pause, options, controls, audio = ids.take(), ids.take(), ids.take(), ids.take()

    # Each screen is a window of the back stack: the back action (Escape, a gamepad's B, a phone's back
    # key) presses its Back button (on the pause screen, Resume), so it closes that screen and only it.
    def screen(name, oid, heading, children, close):
        return obj(name, [stretch(), back_stack_window(close), modal_panel()], [
            obj("Shade", [stretch(), image(color=[0.02, 0.03, 0.05, 0.6], raycast=True)]),
            obj("Board", [rect((0.5, 0.5), None, (0, 0), (1200, 860)),
                          image(sprite("GorlundInterface", "PanelWood"), sliced=True)]),
            *label(name + "Heading", heading, 72, GOLD, rect_=rect((0.5, 0.5), None, (0, 330), (1000, 110))),
        ] + children, active=False, oid=oid)

    def switch(show):
        return [{"type": "PanelSwitch", "fields": {"show": {"ref": show}, "hide": [{"ref": pause}, {"ref": options},
                                                                                   {"ref": controls}, {"ref": audio}]}}]

    def go_to(name, caption, colour, y, show, icon):
        b = button(name, caption, colour, (0, y), icon=icon, extra_components=switch(show))
        b["components"][2]["fields"]["onClick"] = [{"target": {"ref": ids_of[name]}, "operation": "Switch", "mode": "Void"}]
        b["components"][2]["id"] = button_ids[name]
        b["components"][3]["id"] = ids_of[name]
        return b

    ids_of = {n: ids.take() for n in ("Options", "Controls", "Audio", "OptionsBack", "ControlsBack", "AudioBack")}
    button_ids = {n: ids.take() for n in ("Options", "Controls", "Audio", "OptionsBack", "ControlsBack", "AudioBack")}
    resume = button("Resume", "Resume", "Green", (0, 170), on_click=calls(start_ui, "ExitPause"),
                    icon=sprite("GorlundIcons", "Play"))
    resume["components"][2]["id"] = button_ids["Resume"] = ids.take()
    pause_screen = screen("PauseCanvas", pause, "Paused", [
        resume,
        go_to("Options", "Options", "Blue", 40, options, sprite("GorlundIcons", "Settings")),
        button("Restart", "Restart", "Gold", (0, -90), on_click=calls(start_ui, "RestartLevel"),
               icon=sprite("GorlundIcons", "Restart")),
        button("QuitToMenu", "Quit to Menu", "Red", (0, -220), on_click=calls(start_ui, "Quit"),
               icon=sprite("GorlundIcons", "Home")),
    ], button_ids["Resume"])
    pause_screen["active"] = False
    options_screen = screen("OptionsCanvas", options, "Options", [
        go_to("Controls", "Controls", "Blue", 120, controls, sprite("GorlundOptions", "Controls")),
        go_to("Audio", "Audio", "Blue", -10, audio, sprite("GorlundOptions", "Sound")),
        go_to("OptionsBack", "Back", "Red", -250, pause, sprite("GorlundIcons", "Back")),
    ], button_ids["OptionsBack"])
    keys = ("Move: W A S D or the left stick\nLook: the mouse or the right stick\nJump: Space or A\n"
            "Attack: left mouse button, Ctrl or the right trigger\nChange weapon: Q or Y\n"
            "Pause: Escape or Start\nMenus: arrow keys or the d-pad, Enter or A")
    controls_screen = screen("ControlsCanvas", controls, "Controls", [
        obj("KeyList", [rect((0.5, 0.5), None, (0, 30), (1000, 460)), text(keys, 34, PARCHMENT, "MiddleLeft")]),
        go_to("ControlsBack", "Back", "Red", -300, options, sprite("GorlundIcons", "Back")),
    ], button_ids["ControlsBack"])
    audio_screen = screen("AudioCanvas", audio, "Audio", [
        slider("MasterVolume", 150, "MasterVolume", "Master", ids),
        slider("MusicVolume", 20, "MusicVolume", "Music", ids),
        slider("EffectsVolume", -110, "SFXVolume", "Effects", ids),
        go_to("AudioBack", "Back", "Red", -300, options, sprite("GorlundIcons", "Back")),
    ], button_ids["AudioBack"])
    # On a touch screen there is no Escape: a round pause button left of the minimap, below the cash
    # (shown only while the touch controls are in use) opens the menu at any time. Below the minimap
    # there is no room for it: the in-game banner pushes the minimap down onto the blade button.
    touch_pause = obj("TouchPause", [stretch(), {"type": "TouchControlsVisibility"}], [
        obj("PauseButton", [rect((1, 1), None, (-500, -200), (100, 100)),
                            image(sprite("GorlundInterface", "ButtonPause"), raycast=True),
                            {"type": "Button", "fields": {"colors": FOCUS,
                                                          "onClick": calls(start_ui, "SwitchPauseState")}}])])
    root = canvas_root("PauseMenu", 500, [
        {"type": "StartUI", "id": start_ui, "fields": {
            "pauseCanvas": {"ref": pause}, "optionsCanvas": {"ref": options}, "controlsCanvas": {"ref": controls},
            "audioCanvas": {"ref": audio}, "mixers": [MAIN_MIXER, VEHICLE_MIXER]}}],
        [touch_pause, pause_screen, options_screen, controls_screen, audio_screen])
    return {"objects": [root]}


def write(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--assets", default=os.path.join(os.path.dirname(__file__), "..", "..", "assets"))
    a = parser.parse_args().assets
    write(os.path.join(a, "Scenes", "Splash.scene.json"), splash_scene())
    write(os.path.join(a, "Scenes", "Menu.scene.json"), menu_scene())
    prefabs = os.path.join(a, "Resources", "Prefabs", "Menus")
    write(os.path.join(prefabs, "ScreenFader.prefab.json"), fader_prefab())
    write(os.path.join(prefabs, "LoadingContent.prefab.json"), loading_content_prefab())
    write(os.path.join(prefabs, "PauseMenu.prefab.json"), pause_prefab())
    print("menugen: wrote the splash, the menu and the menu prefabs under", os.path.normpath(a))


if __name__ == "__main__":
    main()
