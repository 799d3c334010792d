#!/usr/bin/env python3
"""Writes the front-end scenes: content/Splash.scene.json, content/MainMenu.scene.json,
content/LevelSelection.scene.json, content/ModelSelection.scene.json,
content/PlayerStore.scene.json and content/Demo.scene.json.

  Splash          the first scene: the typed loading message, then "MainMenu". It also
                  creates the objects that live for the whole run: the sounds manager with
                  its settings panel, the ad adapter and the ads manager.
  MainMenu        the main menu, the bike store and the level selection as panel groups,
                  the privacy, exit and consent panels, the loading screen, the decorative
                  effects and the menu camera.
  LevelSelection  the level selection on its own (the player store loads it directly), with
                  the second consent panel.
  ModelSelection  the model-selection carousel over the five bike models.
  PlayerStore     the cash shop ("GARAGE") of helmets with their bars and prices.
  Demo            the sound test: keys 1 to 6 play six families of 30 effects each.

The scenes that the game can start in directly carry copies of the run-long objects; a copy
removes itself when the first one is alive.

Layout: a 1920 x 1080 reference canvas that fits the screen (scaled by the height on
16:9 and wider screens, by the width in portrait), so everything that must stay on screen
lies within the reference area (1280 x 720 shows 1920 units across, 2340 x 1080 shows
2340, a portrait 390 x 844 phone 1920 across and 4155 up). Text is never below 36 units; buttons are at least
120 units tall; dialogs sit in the centre over a dimmed screen.

Run from the repository root:  python3 tools/make_menu_scenes.py
"""
import json
import os

from scenegen import comp, obj

LEVELS_PER_LINE = 10
LINKS = "Bikefactory"  # content/settings/Bikefactory.links.json
MIXER = "GameMixer"

ORANGE = (0.95, 0.6, 0.1, 1)
SLATE = (0.2, 0.25, 0.34, 1)
GREEN = (0.2, 0.65, 0.35, 1)
YELLOW = (1, 0.82, 0.15, 1)
WHITE = (1, 1, 1, 1)
BOX = (0.12, 0.14, 0.2, 1)
DIM = (0, 0, 0, 0.7)
BACKDROP = (0.1, 0.12, 0.18, 1)

# SoundsLocation values.
CUE_MAIN_MENU, CUE_GAMEPLAY, CUE_LEVEL_SELECTION, CUE_STORE = 0, 1, 2, 3

LEVEL_HINTS = [
    "Steer the crane with the joystick, PICK the load and DROP it on the marked zone.",
    "Line the hook up over the load before you press PICK.",
    "Keep the load away from the workers' lanes.",
    "Watch the clock: this level is timed.",
    "Push the trolley along its rail to the assembly bay.",
    "Drag each part onto the frame in order.",
    "Finish the bike: every part has one slot.",
    "Ride the finished bike to its parking spot.",
    "Two loads this time: one drop zone each.",
    "The last job of the line: put everything you learnt together.",
]


# ---- building blocks ----

def call(target, component, op, arg=None):
    b = {"target": target, "component": component, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def menu(op, arg=None):
    return call("#menu", "MainMenuController", op, arg)


def rect(anchor=(0.5, 0.5), position=(0, 0), size=(100, 100), stretch=False):
    if stretch:
        return comp("UiRect", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5],
                    position=[0, 0], size=[0, 0])
    return comp("UiRect", anchorMin=list(anchor), anchorMax=list(anchor), pivot=[0.5, 0.5],
                position=list(position), size=list(size))


def image(color=WHITE, raycast=True, corner=None):
    c = comp("Image", sprite="White", color=list(color), raycastTarget=raycast)
    if corner is not None:
        c["fields"]["cornerRadius"] = corner
    return c


def text(value, size=44, color=WHITE, align=1):
    return comp("Text", text=value, fontSize=size, color=list(color), align=align)


def label(name, value, size, position=(0, 0), box=(1000, 100), anchor=(0.5, 0.5), color=WHITE,
          oid=None, extra=()):
    return obj(name, [rect(anchor, position, box), text(value, size, color)] + list(extra),
               oid=oid)


def button(name, caption, bindings, position=(0, 0), size=(360, 130), anchor=(0.5, 0.5),
           color=ORANGE, font=48, oid=None, active=True, extra=(), children=(), pressable=True):
    return obj(name, [rect(anchor, position, size), image(color),
                      comp("Button", onClick=bindings, interactable=pressable)] + list(extra),
               list(children) + [obj("Label", [rect(size=size), text(caption, font)])],
               oid=oid, active=active)


def dialog(name, oid, box, title, children, active=False, extra=()):
    """A centred box over a dimmed screen; the dim layer takes every press outside the box."""
    w, h = box
    return obj(name, [rect(stretch=True), image(DIM)] + list(extra), [
        obj("Box", [rect(size=box), image(BOX, corner=36)], [
            label("Title", title, 64, (0, h / 2 - 90), (w - 80, 100), color=YELLOW),
        ] + children),
    ], oid=oid, active=active)


def backdrop(name, oid, title, children, active=False, extra=()):
    return obj(name, [rect(stretch=True), image(BACKDROP)] + list(extra), [
        label("Title", title, 80, (0, -110), (1400, 120), anchor=(0.5, 1), color=YELLOW),
    ] + children, oid=oid, active=active)


def source(name, oid, clip, group, loop=False):
    return obj(name, [comp("AudioSource", clip=clip, loop=loop, group=f"{MIXER}/{group}")],
               oid=oid)


def mesh(name, shape, material, position, scale, rotation=None):
    return obj(name, [comp("MeshRenderer", mesh=shape, material=material)],
               position=position, rotation=rotation, scale=scale)


# ---- objects that live for the whole run ----

def slider_row(name, caption, oid, y, op):
    return [
        label(f"{name}Label", caption, 44, (-370, y), (300, 80)),
        # The slider draws its own track, fill and handle; the clear image is its hit area.
        obj(name, [rect((0.5, 0.5), (120, y), (640, 60)), image((0, 0, 0, 0)),
                   comp("Slider", min=-80, max=0, value=0, wholeNumbers=True,
                        onValueChanged=[call("#sounds", "SoundsManager", op)])],
            oid=oid),
    ]


def sounds_manager():
    """The sounds manager, its sources and its settings panel, on one surviving object."""
    sources = [
        ("MainMenuSounds", "Ambience_Factory", "Effects", True),
        ("MainMenuMusic", "Music_Menu", "Music", True),
        ("GamePlayMusic", "Music_GamePlay", "Music", True),
        ("LevelSelectionMusic", "Music_LevelSelection", "Music", True),
        ("StoreMusic", "Music_Store", "Music", True),
        ("ButtonSound", "ButtonClick", "Effects", False),
        ("Pause_DS", "Jingle_Pause", "Effects", False),
        ("LevelComplete_DS", "Jingle_LevelComplete", "Effects", False),
        ("LevelFail_DS", "Jingle_LevelFail", "Effects", False),
        ("PickupSound", "Pickup", "Effects", False),
    ]
    fields = {"Settings": "#settings", "SoundsSlider": "#soundsSlider",
              "MusicSlider": "#musicSlider", "Audio_Mixer": MIXER}
    children = []
    for field, clip, group, loop in sources:
        oid = "snd" + field
        fields[field] = "#" + oid
        children.append(source(field, oid, clip, group, loop))
    settings = dialog("Settings", "settings", (1100, 640), "SOUND",
                      slider_row("SoundsSlider", "EFFECTS", "soundsSlider", 70, "SetSoundsLevel")
                      + slider_row("MusicSlider", "MUSIC", "musicSlider", -70, "SetMusicLevel")
                      + [button("Ok", "OK", [call("#sounds", "SoundsManager", "SettingsPanelOk")],
                                (0, -220))])
    children.append(obj("Canvas", [comp("Canvas", referenceResolution=[1920, 1080], scaleMode="fit", sortOrder=10)],
                        [settings]))
    return obj("SoundsManager", [comp("SoundsManager", **fields)], children, oid="sounds",
               keep=True)


def ads_objects():
    return [
        obj("MobAdsNetwork", [comp("MobAdsNetwork", PackageName="com.example.bikefactory",
                                   InterstitialIds=["bikefactory-test-interstitial"],
                                   Links=LINKS)]),
        ads_manager(),
    ]


def ads_manager():
    """The ads manager with its two level-fail panels, which must live as long as it does."""
    def ads(op):
        return [call("#ads", "AdsManager", op)]
    offer = dialog("UnlockLevelPopup", "unlockLevelPopup", (1200, 600), "PASS THIS LEVEL?", [
        label("Body", "Watch a short video and the level counts as done.", 40, (0, 40),
              (1050, 120)),
        button("Watch", "WATCH", ads("RewardedVideo"), (-230, -170), (400, 130), color=GREEN),
        button("Cancel", "NO, THANKS", ads("RewardedVideoCancel"), (230, -170), (400, 130),
               color=SLATE),
    ])
    reward = dialog("YourRewardIsHere", "yourRewardIsHere", (1100, 560), "LEVEL PASSED", [
        label("Body", "Thanks for watching! On to the next job.", 40, (0, 30), (1000, 100)),
        button("Claim", "CLAIM", ads("Claim"), (0, -160), (420, 140), color=GREEN, font=60),
    ])
    canvas = obj("Canvas", [comp("Canvas", referenceResolution=[1920, 1080], scaleMode="fit", sortOrder=20)],
                 [offer, reward])
    return obj("AdsManager", [comp("AdsManager", UnlockLevelPopup="#unlockLevelPopup",
                                   YourRewardIsHere="#yourRewardIsHere")], [canvas], oid="ads")


def run_long_objects():
    return [sounds_manager()] + ads_objects()


# ---- shared screens ----

def menu_controller(fields):
    base = {"btnSound": "#click", "Loading": "#loading", "Links": LINKS}
    base.update(fields)
    return obj("MainMenuController", [comp("MainMenuController", **base)],
               [source("Click", "click", "ButtonClick", "Effects")], oid="menu")


def camera():
    return obj("Main Camera", [comp("Camera", backgroundColor=[0.16, 0.2, 0.27, 1])],
               oid="camera", tag="MainCamera", position=(0, 1, -10))


def sun():
    return obj("Directional Light", [comp("Light", intensity=1.1)], rotation=(50, -30, 0))


def levels_panel(back_bindings, active=False):
    """Ten level buttons, two rows of five; each button's first child is its highlight. Only
    the first is pressable until the screen reads the unlocks, so a bike line that the screen
    does not know leaves the rest locked."""
    buttons = []
    for i in range(LEVELS_PER_LINE):
        row, col = divmod(i, 5)
        fill = obj("Fill", [rect(size=(200, 170)), image(ORANGE, raycast=False, corner=24),
                            comp("AnimationController", controller="LevelFill")])
        buttons.append(button(f"Level{i + 1}", str(i + 1),
                              [call("#levelsPanel", "levelManager1", "levelSetting", i + 1)],
                              ((col - 2) * 260, 200 - row * 220), (200, 170), color=SLATE,
                              font=72, oid=f"level{i + 1}", children=[fill],
                              pressable=(i == 0)))
    fields = {"levelButton": [f"#level{i + 1}" for i in range(LEVELS_PER_LINE)],
              "LevelsHint": LEVEL_HINTS, "NextBtn": "#nextBtn", "LevelHintTxt": "#hintTxt"}
    return backdrop("LevelsPanel", "levelsPanel", "CHOOSE A LEVEL", buttons + [
        button("Back", "BACK", back_bindings, (150, -100), (240, 120), (0, 1), SLATE),
        label("Hint", "", 40, (0, -190), (1600, 90), oid="hintTxt"),
        button("HintBtn", "HINT", [call("#levelsPanel", "levelManager1", "LevelsHintSettings")],
               (-380, -360), (320, 130), color=SLATE),
        button("Play", "PLAY", [menu("levelsToGamePlay")], (300, -360), (480, 140), color=GREEN,
               font=60, oid="nextBtn",
               extra=[comp("FadeGroup", alpha=1, blocksPointer=True),
                      {"type": "flasher", "enabled": False, "fields": {"speed": 1.5}}]),
    ], active=active, extra=[comp("levelManager1", **fields),
                             comp("SoundsCue", Cue=CUE_LEVEL_SELECTION)])


def exit_panel():
    return dialog("ExitPanel", "exitPanel", (1000, 500), "LEAVE THE FACTORY?", [
        label("Body", "Your progress is saved.", 40, (0, 40), (900, 80)),
        button("Yes", "YES", [menu("ExitYes")], (-220, -120), color=SLATE),
        button("No", "NO", [menu("ExitNo")], (220, -120)),
    ])


def loading_screen():
    return obj("Loading", [rect(stretch=True), image((0.08, 0.09, 0.12, 1)),
                           comp("LoadingCustomTime"), comp("SoundsCue", Cue=CUE_GAMEPLAY)], [
        label("Text", "LOADING...", 72, (0, 40), (900, 120), color=YELLOW),
        label("Tip", "Getting the factory floor ready", 40, (0, -60), (1200, 80)),
    ], oid="loading", active=False)


# ---- Splash ----

def splash_scene():
    splash = obj("Splash", [comp("AudioSource", clip="ButtonClick", group=f"{MIXER}/Effects"),
                            comp("Splash", textComp="#typed", SceneTime=3.0, letterPause=0.1)])
    canvas = obj("Canvas", [comp("Canvas", referenceResolution=[1920, 1080], scaleMode="fit")], [
        obj("Backdrop", [rect(stretch=True), image(BACKDROP)]),
        label("Title", "BIKE FACTORY", 120, (0, 220), (1400, 160), color=YELLOW),
        label("Tagline", "Lift it. Build it. Ride it.", 44, (0, 110), (1200, 80),
              extra=[comp("TextTyper", letterPause=0.04)]),
        obj("Typed", [rect((0.5, 0.5), (0, -140), (900, 260)), text("", 56)], oid="typed"),
    ])
    return {"format": 1, "name": "Splash",
            "objects": [camera(), splash, canvas] + run_long_objects()}


# ---- MainMenu ----

def effects():
    """A toy bike and a stack of crates on the showroom floor, either side of the buttons."""
    wheel = (0.8, 0.15, 0.8)  # a cylinder's axis is y: turned onto z it is an axle
    bike = obj("ToyBike", [], [
        mesh("RearWheel", "cylinder", "Menu_Black", (-0.8, 0, 0), wheel, (90, 0, 0)),
        mesh("FrontWheel", "cylinder", "Menu_Black", (0.8, 0, 0), wheel, (90, 0, 0)),
        mesh("Frame", "box", "Menu_Red", (0, 0.45, 0), (1.4, 0.3, 0.2)),
        mesh("Tank", "box", "Menu_Yellow", (0.25, 0.75, 0), (0.6, 0.3, 0.3)),
        mesh("Seat", "box", "Menu_Black", (-0.45, 0.7, 0), (0.6, 0.12, 0.3)),
        mesh("Bars", "cylinder", "Menu_Chrome", (0.75, 1.0, 0), (0.08, 0.35, 0.08), (90, 0, 0)),
    ], position=(-5.6, -3.05, -2), rotation=(0, -25, 0))
    crates = obj("Crates", [], [
        mesh("Crate1", "box", "Menu_Crate", (0, 0, 0), (1.0, 1.0, 1.0)),
        mesh("Crate2", "box", "Menu_Yellow", (1.1, -0.1, 0.2), (0.8, 0.8, 0.8), (0, 15, 0)),
    ], position=(4.9, -2.95, -2))
    floor = mesh("Floor", "plane", "Menu_Floor", (0, -3.45, 4), (8, 1, 3))
    return obj("Effects", [], [floor, bike, crates], oid="effects")


def main_panel():
    row = [("Privacy", "PRIVACY", [menu("mainToPrivacyNext")]),
           ("Rate", "RATE US", [menu("RateUs")]),
           ("Sound", "SOUND", [call("#mainPanel", "SoundsCue", "SettingsPanel")]),
           ("Exit", "EXIT", [menu("mainToExit")])]
    buttons = [button(name, caption, bindings, ((i - 1.5) * 380, -200), (340, 120), color=SLATE,
                      font=44) for i, (name, caption, bindings) in enumerate(row)]
    return obj("MainPanel", [rect(stretch=True), comp("SoundsCue", Cue=CUE_MAIN_MENU)], [
        label("Title", "BIKE FACTORY", 120, (0, -170), (1400, 160), anchor=(0.5, 1),
              color=YELLOW),
        label("Subtitle", "Cranes, hooks, trolleys and bikes", 44, (0, -270), (1400, 80),
              anchor=(0.5, 1)),
        button("Play", "PLAY", [menu("MainToStore")], (0, 10), (560, 160), font=72),
    ] + buttons + extra_screen_buttons(), oid="mainPanel")


EXTRA_SCREENS = [("Models", "MODELS", "ModelSelection"), ("Garage", "GARAGE", "PlayerStore"),
                 ("SoundTest", "SOUND TEST", "Demo")]


def extra_screen_buttons():
    """A second row for the self-contained screens, each a scene of its own."""
    return [button(name, caption, [call(f"#link{name}", "SceneLink", "Open")],
                   ((i - 1) * 380, -350), (340, 110), color=SLATE, font=40,
                   extra=[comp("SceneLink", SceneName=scene)], oid=f"link{name}")
            for i, (name, caption, scene) in enumerate(EXTRA_SCREENS) if scene in SCENES_BUILT]


STORE_LINES = 5
STORE_SPACING = 14
STORE_ORIGIN = (100, 0, 0)  # far from the menu's own props; only the store camera sees it


def store_pos(i):
    return (STORE_ORIGIN[0] + STORE_SPACING * i, STORE_ORIGIN[1], STORE_ORIGIN[2])


def store(op, arg=None):
    return call("#storeWorld", "StoreManager", op, arg)


def wheel(name, x, radius, width, material="Store_Tyre"):
    # A cylinder's axis is y: turned onto z it is an axle.
    return obj(name, [], [
        mesh("Tyre", "cylinder", material, (0, 0, 0), (radius * 2, width, radius * 2), (90, 0, 0)),
        mesh("Hub", "cylinder", "Store_Chrome", (0, 0, 0),
             (radius * 0.8, width * 1.3, radius * 0.8), (90, 0, 0)),
    ], position=(x, radius, 0))


def bike_model(i, pos=None):
    """Five lines, five silhouettes: roadster, sport, touring, dirt and chopper."""
    parts = []
    if i == 0:  # roadster: round tank, flat seat, upright bars
        parts = [wheel("RearWheel", -0.8, 0.35, 0.14), wheel("FrontWheel", 0.8, 0.35, 0.14),
                 mesh("Frame", "box", "Store_Red", (0, 0.6, 0), (1.3, 0.22, 0.18)),
                 mesh("Tank", "sphere", "Store_Red", (0.25, 0.88, 0), (0.6, 0.32, 0.34)),
                 mesh("Engine", "box", "Store_Chrome", (0.05, 0.38, 0), (0.45, 0.32, 0.3)),
                 mesh("Seat", "box", "Store_Black", (-0.45, 0.85, 0), (0.6, 0.1, 0.3)),
                 mesh("Fork", "cylinder", "Store_Chrome", (0.7, 0.75, 0), (0.06, 0.45, 0.06),
                      (0, 0, -20)),
                 mesh("Bars", "cylinder", "Store_Chrome", (0.63, 1.15, 0), (0.05, 0.35, 0.05),
                      (90, 0, 0))]
    elif i == 1:  # sport: low, full fairing, tail up, clip-ons
        parts = [wheel("RearWheel", -0.75, 0.32, 0.2), wheel("FrontWheel", 0.75, 0.32, 0.16),
                 mesh("Fairing", "capsule", "Store_Blue", (0.35, 0.72, 0), (0.5, 0.6, 0.4),
                      (0, 0, 70)),
                 mesh("Screen", "box", "Store_Glass", (0.7, 0.98, 0), (0.05, 0.22, 0.3),
                      (0, 0, -35)),
                 mesh("Body", "box", "Store_Blue", (-0.1, 0.68, 0), (1.0, 0.3, 0.3)),
                 mesh("Tail", "box", "Store_Cream", (-0.65, 0.92, 0), (0.5, 0.12, 0.22),
                      (0, 0, 14)),
                 mesh("Exhaust", "cylinder", "Store_Chrome", (-0.55, 0.5, 0.2),
                      (0.1, 0.35, 0.1), (0, 0, 70))]
    elif i == 2:  # touring: long and tall, panniers, big windscreen, top box
        parts = [wheel("RearWheel", -1.0, 0.38, 0.2), wheel("FrontWheel", 1.0, 0.38, 0.18),
                 mesh("Body", "box", "Store_Green", (0, 0.7, 0), (1.7, 0.38, 0.4)),
                 mesh("Fairing", "sphere", "Store_Green", (0.85, 0.95, 0), (0.5, 0.5, 0.6)),
                 mesh("Screen", "box", "Store_Glass", (0.95, 1.35, 0), (0.05, 0.5, 0.55),
                      (0, 0, -15)),
                 mesh("Seat", "box", "Store_Black", (-0.3, 0.98, 0), (0.9, 0.14, 0.38)),
                 mesh("PannierL", "box", "Store_Cream", (-0.85, 0.62, 0.33), (0.55, 0.38, 0.2)),
                 mesh("PannierR", "box", "Store_Cream", (-0.85, 0.62, -0.33), (0.55, 0.38, 0.2)),
                 mesh("TopBox", "box", "Store_Cream", (-1.0, 1.18, 0), (0.45, 0.34, 0.42))]
    elif i == 3:  # dirt: tall thin wheels, high fenders, slim seat, wide bars
        parts = [wheel("RearWheel", -0.8, 0.42, 0.12), wheel("FrontWheel", 0.85, 0.45, 0.1),
                 mesh("Frame", "box", "Store_Black", (0, 0.85, 0), (1.1, 0.14, 0.14),
                      (0, 0, 8)),
                 mesh("Tank", "box", "Store_Orange", (0.2, 1.05, 0), (0.5, 0.26, 0.3)),
                 mesh("Seat", "box", "Store_Orange", (-0.4, 1.1, 0), (0.8, 0.08, 0.2),
                      (0, 0, -5)),
                 mesh("FrontFender", "box", "Store_Orange", (0.95, 1.02, 0), (0.5, 0.05, 0.16),
                      (0, 0, -12)),
                 mesh("Fork", "cylinder", "Store_Chrome", (0.78, 0.85, 0), (0.06, 0.55, 0.06),
                      (0, 0, -22)),
                 mesh("Bars", "cylinder", "Store_Black", (0.62, 1.4, 0), (0.05, 0.5, 0.05),
                      (90, 0, 0)),
                 mesh("Number", "box", "Store_Cream", (0.7, 1.2, 0), (0.04, 0.2, 0.26))]
    else:  # chopper: long raked fork, fat rear wheel, low seat, ape bars
        parts = [wheel("RearWheel", -1.0, 0.36, 0.3), wheel("FrontWheel", 1.45, 0.34, 0.08),
                 mesh("Fork", "cylinder", "Store_Chrome", (1.15, 0.85, 0), (0.06, 0.62, 0.06),
                      (0, 0, 42)),
                 mesh("Frame", "box", "Store_Black", (0.05, 0.55, 0), (1.6, 0.16, 0.16),
                      (0, 0, 6)),
                 mesh("Tank", "capsule", "Store_Black", (0.35, 0.85, 0), (0.24, 0.35, 0.28),
                      (0, 0, 80)),
                 mesh("Engine", "box", "Store_Chrome", (-0.05, 0.4, 0), (0.5, 0.4, 0.32)),
                 mesh("Seat", "box", "Store_Red", (-0.45, 0.7, 0), (0.55, 0.1, 0.32)),
                 mesh("Sissy", "box", "Store_Chrome", (-0.8, 1.05, 0), (0.05, 0.6, 0.05)),
                 mesh("ApeBars", "cylinder", "Store_Chrome", (0.85, 1.45, 0), (0.05, 0.5, 0.05),
                      (90, 0, 0))]
    return obj(f"Bike{i + 1}", [], parts, position=pos or store_pos(i), rotation=(0, -30, 0),
               scale=(2.5, 2.5, 2.5))


def store_world():
    """The store's own corner of the scene: a plinth and model for each line, its light and
    the store camera, which glides from one model to the next."""
    plinths = [mesh(f"Plinth{i + 1}", "cylinder", "Store_Floor",
                    (store_pos(i)[0], -0.1, store_pos(i)[2]), (7, 0.2, 7))
               for i in range(STORE_LINES)]
    floor = mesh("Floor", "plane", "Store_Black",
                 (STORE_ORIGIN[0] + STORE_SPACING * 2, -0.25, 20), (24, 1, 8))
    cam_rot = (10, 0, 0)
    start = store_pos(0)
    cam = obj("StoreCamera", [comp("Camera", backgroundColor=[0.12, 0.14, 0.2, 1])],
              oid="storeCamera", tag="MainCamera", rotation=cam_rot,
              position=(start[0], start[1] + 2.6 + 1.5, start[2] - 14.8))
    light = obj("StoreLight", [comp("Light", intensity=1.15)], rotation=(40, -35, 0))
    models = [{"UnlockText": f"Store_Unlock{i + 1}", "itemPos": list(store_pos(i))}
             for i in range(STORE_LINES)]
    fields = {"buyButton": "#storeBuy", "selectButton": "#storeSelect",
              "nextButton": "#storeNext", "previousButton": "#storePrevious",
              "StoreCamera": "#storeCamera", "cameraOffset": [0, 1.5, 0], "ModelSpecs": models,
              "WatchVideoBtn": "#storeWatch", "VideoNotReady": "#videoNotReady",
              "Items": STORE_LINES, "Play": "#storePlay"}
    story = {f"Level_{i + 1}": text for i, text in enumerate(STORY)}
    return obj("StoreWorld", [comp("StoreManager", **fields), comp("StoryOfGame", **story)],
               [cam, light, floor] + plinths + [bike_model(i) for i in range(STORE_LINES)],
               oid="storeWorld", active=False)


STORE_NAMES = ["ROADSTER", "SPORT", "TOURING", "DIRT", "CHOPPER"]

# StoryOfGame: the story of a line's ten levels, kept beside the store (Level_1 ... Level_10).
STORY = [
    "First day on the line: the foreman hands you the crane's controls.",
    "The robotic arm needs a steady hand to seat the wheel hubs.",
    "Parts arrive by trolley; push it through the gate before the shift bell.",
    "The hall is busy: walk your worker safely across to the exit.",
    "Two loads, one crane: the line waits for both.",
    "The first bike comes together part by part, against the clock.",
    "A sport bike, parts in a new order: read the frame before you drag.",
    "The finished bike needs a rider: park it before the inspector arrives.",
    "Rush order: cross the hall again, faster this time.",
    "The last job of the line: crane, build and ride it out. The next line is yours.",
]


def store_panel():
    confirm = dialog("BuyConfirm", "buyConfirm", (1100, 520), "UNLOCK THIS LINE?", [
        label("Body", "It is free: the line's levels open at once.", 40, (0, 30), (1000, 100)),
        button("Yes", "YES", [store("Yes"), call("#storeBuy", "PanelSwitch", "Close")],
               (-220, -150), color=GREEN),
        button("No", "NO", [store("No"), call("#storeBuy", "PanelSwitch", "Close")],
               (220, -150), color=SLATE),
    ])
    not_ready = dialog("VideoNotReady", "videoNotReady", (1100, 520), "NO VIDEO RIGHT NOW", [
        label("Body", "Try again in a moment, or unlock the line for free.", 40, (0, 30),
              (1000, 100)),
        button("OK", "OK", [store("OK_VideoNotReady")], (0, -150)),
    ])
    names = " / ".join(STORE_NAMES)
    return obj("StorePanel", [rect(stretch=True), comp("SoundsCue", Cue=CUE_STORE)], [
        label("Title", "BIKE STORE", 80, (0, -90), (1400, 120), anchor=(0.5, 1), color=YELLOW),
        label("Lines", names, 36, (0, -180), (1500, 70), anchor=(0.5, 1)),
        button("Back", "BACK", [menu("StoreToMain")], (150, -100), (240, 120), (0, 1), SLATE),
        button("Previous", "<", [store("Previous")], (-800, 0), (140, 200), color=SLATE,
               font=96, oid="storePrevious"),
        button("Next", ">", [store("Next")], (800, 0), (140, 200), color=SLATE, font=96,
               oid="storeNext"),
        button("Buy", "UNLOCK", [store("Buy"), call("#storeBuy", "PanelSwitch", "Open")],
               (-470, -400), (420, 130), oid="storeBuy",
               extra=[comp("PanelSwitch", Panel="#buyConfirm")]),
        button("Select", "SELECT", [store("Select")], (0, -400), (420, 140), color=GREEN,
               font=60, oid="storeSelect"),
        button("WatchVideo", "WATCH VIDEO", [store("WatchVideo")], (470, -400), (420, 130),
               color=SLATE, font=44, oid="storeWatch"),
        button("Play", "PLAY", [menu("StoreToLS")], (0, -250), (300, 110), color=GREEN,
               oid="storePlay", active=False),
        confirm,
        not_ready,
    ], oid="storePanel")


def privacy_panel():
    body = ("Your progress stays on this device. Ads in the game may use your device's "
            "advertising ID. Read the full policy on our website.")
    return dialog("PrivacyPanel", "privacyPanel", (1300, 640), "PRIVACY", [
        label("Body", body, 40, (0, 60), (1150, 220)),
        button("Read", "READ POLICY", [menu("OpenPrivacyUrl")], (-410, -170), (380, 130),
               color=SLATE, font=44),
        button("Accept", "ACCEPT", [menu("PolicyAccept")], (0, -170), (360, 130), color=GREEN),
        button("Decline", "DECLINE", [menu("PolicyDecline")], (410, -170), (360, 130),
               color=SLATE),
        button("Back", "BACK", [menu("PrivacyToMainBack")], (490, 240), (220, 100),
               color=SLATE, font=40),
    ])


def consent_panel(oid, owner, agree, decline, learn=None, privacy=None):
    body = ("Bike Factory is free thanks to ads. May our ad partners use your device's "
            "advertising ID to show ads that suit you?")
    rows = [label("Body", body, 40, (0, 80), (1150, 200)),
            button("Agree", "I AGREE", [call(owner[0], owner[1], agree)], (-260, -115),
                   (440, 130), color=GREEN),
            button("Decline", "NO, THANKS", [call(owner[0], owner[1], decline)], (260, -115),
                   (440, 130), color=SLATE)]
    if learn:
        rows.append(button("LearnHow", "LEARN HOW", [call(owner[0], owner[1], learn)],
                           (0, -265), (360, 90), color=SLATE, font=36))
    if privacy:
        rows.append(button("Privacy", "PRIVACY", [call(owner[0], owner[1], privacy)],
                           (0, -265), (360, 90), color=SLATE, font=36))
    return dialog("ConsentPanel", oid, (1300, 680), "ADS THAT FIT YOU", rows)


def main_menu_scene():
    menu_fields = {"ExitPanel": "#exitPanel", "PrivacyPanel": "#privacyPanel",
                   "Effects": "#effects", "MainCamera": "#camera", "MainMenu": ["#mainPanel"],
                   "Store": ["#storePanel", "#storeWorld"],
                   "levelsSelection": ["#levelsPanel"]}
    consent = obj("Consent", [comp("Experience", panel="#consentPanel", Links=LINKS)], oid="consent")
    canvas = obj("Canvas", [comp("Canvas", referenceResolution=[1920, 1080], scaleMode="fit")], [
        main_panel(),
        store_panel(),
        levels_panel([menu("LevelsToStoreBack")]),
        privacy_panel(),
        exit_panel(),
        consent_panel("consentPanel", ("#consent", "Experience"), "I_Agree", "Not_Agree",
                      learn="LearnHow"),
        loading_screen(),
    ])
    return {"format": 1, "name": "MainMenu",
            "objects": [camera(), sun(), effects(), store_world(), menu_controller(menu_fields),
                        consent, canvas] + run_long_objects()}


# ---- LevelSelection ----

def level_selection_scene():
    # Here the level selection is the scene's main group, so the controller shows it first.
    menu_fields = {"ExitPanel": "#exitPanel", "MainCamera": "#camera",
                   "MainMenu": ["#levelsPanel"]}
    policy = obj("ConsentAndPolicy", [comp("ConcentAndPolicy", consentPanel="#consentPanel",
                                           privacyPanel="#policyText")])
    policy_text = dialog("PolicyText", "policyText", (1200, 600), "PRIVACY", [
        label("Body", "Your progress stays on this device. Ads may use your device's "
                      "advertising ID when you agree.", 40, (0, 40), (1050, 200)),
        button("Okay", "OKAY", [call("#policy", "ConcentAndPolicy", "PrivacyOkay")], (0, -180)),
    ])
    policy["id"] = "policy"
    canvas = obj("Canvas", [comp("Canvas", referenceResolution=[1920, 1080], scaleMode="fit")], [
        levels_panel([call("#toMenu", "SceneLink", "Open")]),
        exit_panel(),
        consent_panel("consentPanel", ("#policy", "ConcentAndPolicy"), "Accept", "Decline",
                      privacy="ShowPrivacy"),
        policy_text,
        loading_screen(),
    ])
    to_menu = obj("ToMainMenu", [comp("SceneLink", SceneName="MainMenu")], oid="toMenu")
    return {"format": 1, "name": "LevelSelection",
            "objects": [camera(), sun(), menu_controller(menu_fields), policy, to_menu,
                        canvas] + run_long_objects()}


# ---- ModelSelection ----

def model_selection_scene():
    origin = (0, 0, 0)
    positions = [(origin[0] + STORE_SPACING * i, 0, 0) for i in range(STORE_LINES)]

    def jet(op):
        return [call("#jet", "JetSelection", op)]
    plinths = [mesh(f"Plinth{i + 1}", "cylinder", "Store_Floor", (p[0], -0.1, p[2]), (7, 0.2, 7))
               for i, p in enumerate(positions)]
    floor = mesh("Floor", "plane", "Store_Black", (STORE_SPACING * 2, -0.25, 20), (24, 1, 8))
    cam = obj("Main Camera", [comp("Camera", backgroundColor=[0.1, 0.12, 0.18, 1])],
              oid="jetCamera", tag="MainCamera", rotation=(10, 0, 0), position=(0, 4.1, -14.8))
    light = obj("Light", [comp("Light", intensity=1.15)], rotation=(40, -35, 0))
    hud = obj("Hud", [rect(stretch=True)], [
        button("Back", "BACK", [call("#jetBack", "SceneLink", "Open")], (150, -100), (240, 120),
               (0, 1), SLATE, oid="jetBack", extra=[comp("SceneLink", SceneName="MainMenu")]),
        button("Previous", "<", jet("Previous"), (-800, 0), (140, 200), color=SLATE, font=96,
               oid="jetPrevious"),
        button("Next", ">", jet("Next"), (800, 0), (140, 200), color=SLATE, font=96,
               oid="jetNext"),
        button("Buy", "BUY", jet("Buy"), (-300, -400), (420, 130), oid="jetBuy"),
        button("Select", "EQUIP", jet("Select"), (300, -400), (420, 140), color=GREEN,
               oid="jetSelect", active=False),
        label("Selected", "EQUIPPED", 48, (300, -280), (420, 80), color=YELLOW,
              oid="jetSelected"),
        button("Play", "PLAY", [call("#jetPlay", "SceneLink", "Open")], (0, -250),
               (300, 110), color=GREEN, oid="jetPlay", active=False,
               extra=[comp("SceneLink", SceneName="LevelSelection")]),
    ], oid="jetHud")
    confirm = dialog("ConfirmBuy", "jetConfirm", (1100, 520), "BUY THIS MODEL?", [
        label("Body", "You have earned it: it is yours for free.", 40, (0, 30), (1000, 100)),
        button("Yes", "YES", jet("Yes"), (-220, -150), color=GREEN),
        button("No", "NO", jet("No"), (220, -150), color=SLATE),
    ])
    nec = dialog("NECMessage", "jetNec", (1100, 520), "NOT YET", [
        label("Body", "Pass level 4 of your bike line to buy models here.", 40, (0, 30),
              (1000, 100)),
        button("OK", "OK", jet("OKButton"), (0, -150)),
    ])
    canvas = obj("Canvas", [comp("Canvas", referenceResolution=[1920, 1080], scaleMode="fit")], [
        label("Title", "MODELS", 80, (0, -90), (1400, 120), anchor=(0.5, 1), color=YELLOW),
        label("Lines", " / ".join(STORE_NAMES), 36, (0, -180), (1500, 70), anchor=(0.5, 1)),
        hud, confirm, nec,
    ])
    fields = {"buyButton": "#jetBuy", "selectButton": "#jetSelect",
              "selectedButton": "#jetSelected", "NECMessage": "#jetNec",
              "ConfirmBuy": "#jetConfirm", "nextButton": "#jetNext",
              "previousButton": "#jetPrevious", "hud": "#jetHud", "StoreCamera": "#jetCamera",
              "cameraOffset": [0, 1.5, 0],
              "ModelSpecs": [{"itemPos": list(p)} for p in positions], "Items": STORE_LINES,
              "Play": "#jetPlay"}
    jet_obj = obj("JetSelection", [comp("JetSelection", **fields)], oid="jet")
    menu_fields = {"ExitPanel": "#exitPanel"}
    canvas["children"] += [exit_panel(), loading_screen()]
    return {"format": 1, "name": "ModelSelection",
            "objects": [cam, light, floor] + plinths
            + [bike_model(i, positions[i]) for i in range(STORE_LINES)]
            + [jet_obj, menu_controller(menu_fields), canvas] + run_long_objects()}


# ---- PlayerStore ----

PLAYER_ITEMS = [  # name, price, bars (speed, grip, style), helmet colour material
    ("STREET HELMET", 0, (0.4, 0.5, 0.3), "Store_Cream"),
    ("RACE HELMET", 300, (0.8, 0.6, 0.7), "Store_Blue"),
    ("TRAIL HELMET", 600, (0.5, 0.9, 0.6), "Store_Orange"),
    ("GOLD HELMET", 1200, (0.9, 0.9, 1.0), "Menu_Yellow"),
]


def player_store_scene():
    def btn(name):
        return [call("#playerStore", "playerStoreManager", "BtnController", name)]

    def yn(name):
        return [call("#playerStore", "playerStoreManager", "YNButton", name)]
    cards, models, prices, badges = [], [], [], []
    for i, (name, price, _bars, material) in enumerate(PLAYER_ITEMS):
        cards.append(obj(f"Card{i + 1}", [rect((0.5, 0.5), (-520, 60), (620, 520)),
                                          image(SLATE, raycast=False, corner=32)], [
            label("Name", name, 56, (0, 190), (580, 90), color=YELLOW),
            obj("Badge", [rect((0.5, 0.5), (0, -180), (300, 100)),
                          image(ORANGE, raycast=False, corner=24)], [
                label("Dollar", "$", 44, (-100, 0), (60, 80)),
                label("Price", str(price), 48, (30, 0), (200, 80), oid=f"price{i + 1}"),
            ], oid=f"badge{i + 1}"),
        ], oid=f"card{i + 1}"))
        models.append(obj(f"Model{i + 1}", [], [
            mesh("Shell", "sphere", material, (0, 0, 0), (2.4, 2.2, 2.6)),
            mesh("Visor", "box", "Store_Glass", (0, 0.1, -1.05), (1.6, 0.6, 0.3)),
            mesh("Chin", "box", material, (0, -0.75, -0.8), (1.2, 0.4, 0.6)),
        ] + ([mesh("Stripe", "box", "Store_Red", (0, 0.6, 0), (0.3, 1.2, 2.7))] if i % 2 else []),
            position=(2.5, 0.5, 0), rotation=(0, 25, 0), oid=f"model{i + 1}"))
        prices.append(f"#price{i + 1}")
        badges.append(f"#badge{i + 1}")

    def bar(name, caption, y):
        return [label(f"{name}Label", caption, 40, (-700, y), (260, 70), anchor=(1, 0.5)),
                obj(name, [rect((1, 0.5), (-330, y), (440, 50)), image((0, 0, 0, 0), raycast=False),
                           comp("Slider", min=0, max=1, value=0, interactable=False)],
                    oid=f"bar{name}")]
    confirm = dialog("ConfirmBuy", "psConfirm", (1100, 520), "BUY THIS ITEM?", [
        label("Body", "The price comes off your cash.", 40, (0, 30), (1000, 100)),
        button("Yes", "YES", yn("Yes"), (-220, -150), color=GREEN),
        button("No", "NO", yn("No"), (220, -150), color=SLATE),
    ])
    nec = dialog("NECMessage", "psNec", (1100, 520), "NOT ENOUGH CASH", [
        label("Body", "Save up a little more for this one.", 40, (0, 30), (1000, 100)),
        button("OK", "OK", [call("#playerStore", "playerStoreManager", "OKButton")], (0, -150)),
    ])
    canvas = obj("Canvas", [comp("Canvas", referenceResolution=[1920, 1080], scaleMode="fit")], [
        label("Title", "GARAGE", 80, (0, -90), (1400, 120), anchor=(0.5, 1), color=YELLOW),
        label("CashLabel", "CASH", 40, (-260, -100), (200, 70), anchor=(1, 1)),
        label("Cash", "0", 56, (-120, -100), (220, 80), anchor=(1, 1), color=YELLOW,
              oid="psCash"),
        button("Back", "BACK", btn("Back"), (150, -100), (240, 120), (0, 1), SLATE),
        button("Previous", "<", btn("Previous"), (-860, 60), (120, 180), color=SLATE, font=96,
               oid="psPrev"),
        button("Next", ">", btn("Next"), (-180, 60), (120, 180), color=SLATE, font=96,
               oid="psNext"),
    ] + cards + bar("Speed", "SPEED", 200) + bar("Grip", "GRIP", 100) + bar("Style", "STYLE", 0) + [
        button("Buy", "BUY", btn("Buy"), (-300, -400), (380, 130), oid="psBuy", active=False),
        button("Equipe", "EQUIP", btn("Equipe"), (-300, -400), (380, 130), color=GREEN,
               oid="psEquip", active=False),
        label("Equipped", "EQUIPPED", 48, (-300, -400), (380, 100), color=YELLOW,
              oid="psEquipped"),
        button("Video", "WATCH VIDEO", [], (-300, -260), (380, 110), color=SLATE, font=40,
               oid="psVideo"),
        button("Proceed", "PROCEED", btn("Proceed"), (300, -400), (420, 140), color=GREEN,
               font=56),
        confirm, nec,
    ])
    fields = {"itemSwipe": [f"#card{i + 1}" for i in range(len(PLAYER_ITEMS))],
              "ModelSwipe": [f"#model{i + 1}" for i in range(len(PLAYER_ITEMS))],
              "VideoButton": "#psVideo", "buy_button": "#psBuy", "select_button": "#psEquip",
              "selected_button": "#psEquipped", "NECMessage": "#psNec",
              "ConfirmBuy": "#psConfirm", "FirstProperty": "#barSpeed",
              "SecondProperty": "#barGrip", "ThirdProperty": "#barStyle",
              "FirstValues": [b[0] for _, _, b, _ in PLAYER_ITEMS],
              "SecondValues": [b[1] for _, _, b, _ in PLAYER_ITEMS],
              "ThirdValues": [b[2] for _, _, b, _ in PLAYER_ITEMS],
              "ItemPrices": prices, "ItemPricesImages": badges, "next_button": "#psNext",
              "prev_button": "#psPrev", "totalCashText": "#psCash", "BtnClickSound": "#psClick"}
    manager = obj("PlayerStore", [comp("playerStoreManager", **fields)],
                  [source("Click", "psClick", "ButtonClick", "Effects")], oid="playerStore")
    cam = obj("Main Camera", [comp("Camera", backgroundColor=[0.14, 0.16, 0.22, 1])],
              tag="MainCamera", position=(0, 0.5, -10))
    return {"format": 1, "name": "PlayerStore",
            "objects": [cam, sun()] + models + [manager, canvas] + run_long_objects()}


# ---- Demo ----

DEMO_FAMILIES = ["jump", "powerup", "gameover", "laser", "coin", "explosion"]
DEMO_CAPTIONS = ["1 JUMP", "2 POWER-UP", "3 GAME OVER", "4 LASER", "5 COIN", "6 EXPLOSION"]


def sprite(name, oid, position, color, sprite_name=None):
    fields = {"color": list(color)}
    if sprite_name:
        fields["sprite"] = sprite_name
    return obj(name, [comp("SpriteRenderer", **fields)], oid=oid, position=position)


def demo_scene():
    xs = [-6.5, -3.9, -1.3, 1.3, 3.9, 6.5]
    clips = {f: [f"demo/{f}_{i + 1:02d}" for i in range(30)] for f in DEMO_FAMILIES}
    fields = {
        "audioSource": "#demoAudio",
        "jumpSounds": clips["jump"], "playerSprites": ["Demo_Player0", "Demo_Player1"],
        "player": "#demoPlayer", "playerSpriteRenderer": "#demoPlayer",
        "powerUpSounds": clips["powerup"],
        "powerUpSprites": ["Demo_PowerUp0", "Demo_PowerUp1"],
        "powerUpSpriteRenderer": "#demoPowerUp",
        "gameOverSounds": clips["gameover"],
        "gameOverSprites": ["Demo_GameOver0", "Demo_GameOver1"],
        "gameOverSpriteRenderer": "#demoGameOver", "gameOverGo": "#demoGameOver",
        "laserSounds": clips["laser"], "laserPrefab": "Laser",
        "laserSpawnPosition": "#demoLaserSpawn",
        "coinSounds": clips["coin"], "coinSprites": [f"Demo_Coin{i + 1}" for i in range(6)],
        "coinSpriteRenderer": "#demoCoin",
        "explosionSounds": clips["explosion"],
        "explosionSprites": [f"Demo_Explosion{i + 1}" for i in range(8)],
        "explosionSpriteRenderer": "#demoExplosion",
    }
    demo = obj("Demo", [comp("AudioSource", group=f"{MIXER}/Effects"), comp("Demo", **fields)],
               oid="demoAudio")
    things = [
        sprite("Player", "demoPlayer", (xs[0], 0, 0), (0.3, 0.8, 1, 1), "Demo_Player0"),
        sprite("PowerUp", "demoPowerUp", (xs[1], 0, 0), (0.4, 1, 0.4, 1), "Demo_PowerUp0"),
        sprite("GameOver", "demoGameOver", (xs[2], 0, 0), (1, 0.3, 0.3, 1), "Demo_GameOver0"),
        obj("LaserSpawn", [], oid="demoLaserSpawn", position=(xs[3], 0, 0)),
        sprite("Coin", "demoCoin", (xs[4], 0, 0), (1, 0.85, 0.2, 1), "Demo_Coin1"),
        sprite("Explosion", "demoExplosion", (xs[5], 0, 0), (1, 0.55, 0.1, 1)),
        mesh("Ground", "box", "Store_Floor", (0, -0.9, 0.5), (16, 0.2, 1)),
    ]
    captions = [label(f"Key{i + 1}", c, 40, (int(x * 118), -160), (300, 70))
                for i, (x, c) in enumerate(zip(xs, DEMO_CAPTIONS))]
    canvas = obj("Canvas", [comp("Canvas", referenceResolution=[1920, 1080], scaleMode="fit")], [
        label("Title", "SOUND TEST", 80, (0, -90), (1400, 120), anchor=(0.5, 1), color=YELLOW),
        label("Hint", "Press the keys 1 to 6", 40, (0, -180), (1400, 70), anchor=(0.5, 1)),
        button("Back", "BACK", [call("#demoBack", "SceneLink", "Open")], (150, -100),
               (240, 120), (0, 1), SLATE, oid="demoBack",
               extra=[comp("SceneLink", SceneName="MainMenu")]),
    ] + captions)
    cam = obj("Main Camera", [comp("Camera", backgroundColor=[0.06, 0.07, 0.12, 1])],
              tag="MainCamera", position=(0, 1.5, -10))
    laser = {"name": "Laser",
             "components": [comp("SpriteRenderer", sprite="Demo_Laser", color=[1, 0.2, 0.8, 1])]}
    return {"format": 1, "name": "Demo", "objects": [cam, sun(), demo] + things + [canvas],
            "templates": {"Laser": laser}}


SCENES_BUILT = {"ModelSelection", "PlayerStore", "Demo"}


def write(scene):
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
    path = os.path.join(root, scene["name"] + ".scene.json")
    with open(path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    for s in (splash_scene(), main_menu_scene(), level_selection_scene(),
              model_selection_scene(), player_store_scene(), demo_scene()):
        write(s)
