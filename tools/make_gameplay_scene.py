#!/usr/bin/env python3
"""Writes content/GamePlay.scene.json: the level controller with every group, dialog and
sound it expects, the factory hall, five bike lines of ten level roots, the completion
cut-scenes, the fade, the loading screen and the scene's templates.

How content gets in. Every module tools/gameplay_*.py is imported (in name order) and its
`register(reg)` is called with the registry below; a module adds content without this
file changing:

  reg.level(line, index, builder)   level `index` (0-based) of bike line `line`
  reg.default_level(builder)        every level no module claimed (the last call wins)
  reg.hall(builder)                 objects shared by every level, under the root "Hall";
                                    builder(reg) returns a list of objects
  reg.template(name, obj)           a scene template, spawned at run time by name

tools/scenegen.py holds the object builders (obj, comp, UI pieces, trigger zones) and
ride_bike(x, z, key), the rideable motorbike with its floor and "Complete" parking spot.

A level builder is called as builder(ctx) and returns the level's mission steps in order:
a list of objects, the first active and the others inactive. They become the children of
the level root "Level<line+1>_<index+1:02d>", which carries the MissionController. `ctx`
gives `line`, `index`, `key` (unique per level, e.g. "0_3") and `ctx.id(name)`, an object
id unique in the scene; the object builders live in tools/scenegen.py.

What the level controller expects of a level: the crane HUD (joystick, Pick, Drop) and
the motorbike HUD (steering, throttle and brake hold buttons) appear when a crane
controller or the motorbike starts in the level; the trolley group is empty, its Push
button standing with the trolley in its step, so choosing it shows the common HUD alone
(the pause button, the hit lights and the clock); a volume tagged "Complete" reached by
the motorbike, or a CheckTriggers volume entered by a collider tagged "Complete",
completes the level. The levels themselves come from tools/gameplay_levels.py.

Without any module, every level is the drill below (four steps finished with trigger
volumes and kinematic bodies alone, a scenario moving a body into a volume):
  Step0  drive the truck into the drive zone       ("Drive")
  Step1  set the crate down in the drop zone        ("Drop")
  Step2  a short cut-scene                          (timed)
  Step3  park the bike in the park zone             ("Complete"); a hazard zone fails the
         level when the load ("Pick") is moved into it, and a drop zone drops the hook's
         load when the load touches it; the rideable motorbike rides to its parking spot.
Steps are laid out apart in space so that switching one on never starts inside a volume.

Run from the repository root:  python3 tools/make_gameplay_scene.py
"""
import glob
import importlib
import json
import os
import sys

sys.dont_write_bytecode = True

from scenegen import GM, button, call, comp, dialog, hold_button, image, label, mover, obj, \
    rect, ride_bike, zone

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gameplay_levels  # noqa: E402
import level_build  # noqa: E402
from gameplay_levels import LEVELS, LINES, markdown  # noqa: E402
STEP_SPACING = 40.0
# Level index -> seconds allowed, from the level plan and its scenarios' own times.
TIMED_LEVELS = gameplay_levels.set_time_limits(level_build.play_seconds)


class LevelContext:
    def __init__(self, registry, line, index):
        self.registry = registry
        self.line = line
        self.index = index
        self.key = f"{line}_{index}"

    def id(self, name):
        return f"{name}{self.key}"


class Registry:
    def __init__(self):
        self.levels = {}
        self.default = drill_level
        self.halls = []
        self.templates = {}

    def level(self, line, index, builder):
        self.levels[(line, index)] = builder

    def default_level(self, builder):
        self.default = builder

    def hall(self, builder):
        self.halls.append(builder)

    def template(self, name, template):
        if name in self.templates:
            raise ValueError(f"template {name} registered twice")
        self.templates[name] = template

    def builder(self, line, index):
        return self.levels.get((line, index), self.default)


def load_modules(registry):
    here = os.path.dirname(os.path.abspath(__file__))
    sys.path.insert(0, here)
    for path in sorted(glob.glob(os.path.join(here, "gameplay_*.py"))):
        module = importlib.import_module(os.path.splitext(os.path.basename(path))[0])
        module.register(registry)


# ---- the level controller and its UI ----

def hud():
    lights = [obj(f"Light{i}", [rect((0, 1), (70 + i * 90, -70), (72, 72)),
                                image((0.2, 0.9, 0.2, 1), "Session_HitLight", raycast=False),
                                comp("Toggle", isOn=True, interactable=False)], oid=f"light{i}")
              for i in range(3)]
    time_ui = obj("TimeUi", [rect((0.5, 1), (0, -70), (360, 90))],
                  [obj("gamePlayTime", [rect(size=(360, 90)), label("00:00:00", 48)], oid="clock"),
                   obj("timeAlarm", [rect((0.5, 0.5), (0, -80), (360, 20)),
                                     image((1, 0.1, 0.1, 1), raycast=False)],
                       oid="alarm", active=False)],
                  oid="timeUi")
    return obj("hud", [rect(stretch=True)],
               [button("Pause", [call("Pause")], (1, 1), (-110, -80), (160, 110), oid="pauseBtn"),
                obj("HitLights", [rect(stretch=True)], lights),
                time_ui],
               oid="hud")


def crane_hud():
    return obj("CielingCrane_hud", [rect(stretch=True)], [
        button("Pick", [call("PickObject_CC")], (1, 0), (-200, 360), (260, 120), oid="pickBtn",
               active=False),
        button("Drop", [call("DropObject_CC")], (1, 0), (-200, 220), (260, 120), oid="dropBtn",
               active=False),
        hold_button("Crane", [call("CraneSound", True)], [call("CraneSound", False)],
                    (1, 0), (-200, 90), (260, 120)),
        obj("CraneJoystick", [rect((0, 0), (240, 240), (360, 360)), image((1, 1, 1, 0.3)),
                              comp("Joystick")]),
    ], oid="craneHud", active=False)


def msk_hud():
    """The motorbike's hold buttons: steering bottom-left, throttle and brake bottom-right,
    each holding the virtual button the bike reads."""
    def hold(name, caption, anchor, position, size=(230, 230)):
        oid = f"msk{name}"
        return obj(name, [rect(anchor, position, size), image((0.2, 0.6, 0.9, 0.9)),
                          comp("CheckInput", Name=name),
                          comp("PointerEvents",
                               onPress=[call("SetDownState", target=f"#{oid}",
                                             component="CheckInput")],
                               onRelease=[call("SetUpState", target=f"#{oid}",
                                               component="CheckInput")])],
                   [obj("Label", [rect(size=size), label(caption, 40)])], oid=oid)
    return obj("Msk_hud", [rect(stretch=True)], [
        hold("Left", "Left", (0, 0), (170, 170)),
        hold("Right", "Right", (0, 0), (410, 170)),
        hold("Brake", "Brake", (1, 0), (-410, 170)),
        hold("Accelerate", "Go", (1, 0), (-170, 170)),
    ], oid="mskHud", active=False)


def trolly_hud():
    """Empty: the trolley's Push button stands with the trolley in its step, so choosing
    this group shows the common HUD alone (steps without equipment controls use it)."""
    return obj("Trolly_hud", [rect(stretch=True)], oid="trollyHud", active=False)


def canvas():
    objective = obj("Objective_Dialouge", [rect((0.5, 0.5), (0, 0), (1000, 760)),
                                           image((0.1, 0.1, 0.15, 0.92))], [
        obj("Objective", [rect((0.5, 0.5), (0, 80), (800, 420)),
                          image(sprite="Session_Objective01", raycast=False)], oid="objective"),
        button("OK", [call("OK_Objective")], position=(0, -280), oid="okBtn"),
    ], oid="objDialog", active=False)
    dialogs = [
        dialog("PauseDialog", "pauseDialog", "Paused", [
            ("Resume", [call("Resume")]), ("Retry", [call("Retry")]), ("Menu", [call("Menu")])]),
        dialog("LevelCompleteDialog", "completeDialog", "Level complete", [
            ("Next", [call("Next")]), ("Retry", [call("Retry")]), ("Menu", [call("Menu")])]),
        dialog("FinalLevelDialog", "finalDialog", "Line complete", [
            ("Bikes", [call("SelectionWhenDutyDone")]), ("Retry", [call("Retry")]),
            ("Menu", [call("Menu")]),
            ("Rate", [call("OpenUrl", "market://details?id=com.example.bikefactory")])]),
        dialog("LevelFailedDialog", "failedDialog", "Level failed", [
            ("Retry", [call("Retry")]), ("Menu", [call("Menu")])]),
    ]
    parked = obj("ParkedImg", [rect((0.5, 0.5), (0, 200), (256, 256)),
                               image(sprite="Session_Done", raycast=False)], oid="parkedImg",
                 active=False)
    fading = obj("Fading", [rect(stretch=True), image((0, 0, 0, 1), raycast=False),
                            comp("FadeGroup", alpha=0, blocksPointer=False),
                            comp("AnimationController", controller="Fade")], oid="fading")
    loading = obj("Loading", [rect(stretch=True), image((0.05, 0.05, 0.08, 1)),
                              comp("LoadingCustomTime")],
                  [obj("Text", [rect((0.5, 0.5), (0, 0), (800, 120)), label("Loading...", 64)])],
                  oid="loading", active=False)
    return obj("Canvas", [comp("Canvas", referenceResolution=[1920, 1080], scaleMode="fit")],
               [hud(), crane_hud(), msk_hud(), trolly_hud(), parked, objective] + dialogs +
               [fading, loading])


SOUNDS = [  # field, clip, loop, plays at once
    ("BtnSFX", "ButtonClick", False, False),
    ("TrolliRollSound", "session/TrolleyRoll", True, False),
    ("TinTin", "session/TinTin", False, False),
    ("Colllision", "Collision", False, False),
    ("BreathingSound", "session/Breathing", False, False),
    ("Metal", "session/MetalClank", False, False),
    ("CeilingCraneSound", "session/CraneHum", True, False),
    ("FactoryAmbiance", "Ambience_Factory", True, True),
]


def game_manager():
    fields = {
        "gamePlayTime": "#clock", "Objective": "#objective", "LevelNumber": 0,
        "hud": "#hud", "CielingCrane_hud": "#craneHud", "Msk_hud": "#mskHud",
        "Trolly_hud": "#trollyHud", "TimeUi": "#timeUi", "timeAlarm": "#alarm",
        "Fading": "#fading", "Objective_Dialouge": "#objDialog", "ParkedImg": "#parkedImg",
        "PickBtn_CC": "#pickBtn", "DropBtn_CC": "#dropBtn",
        "Dialogs": ["#pauseDialog", "#completeDialog", "#finalDialog", "#failedDialog"],
        "LevelsOfBikes": [f"#bike{line}" for line in range(LINES)],
        "OnCompleteCutScene": [f"#cut{i}" for i in range(LEVELS)],
        "LevelObjectives": [f"Session_Objective{i + 1:02d}" for i in range(LEVELS)],
        "HitIndicator": [f"#light{i}" for i in range(3)],
        "Loading": "#loading",
        "AllLevelsData": [{"IfLevelConsistTime": i in TIMED_LEVELS,
                           "LevelsTime": TIMED_LEVELS.get(i, 0.0)} for i in range(LEVELS)],
    }
    sources = []
    for field, clip, loop, at_once in SOUNDS:
        fields[field] = f"#snd{field}"
        group = "GameMixer/Effects"
        sources.append(obj(field, [comp("AudioSource", clip=clip, loop=loop,
                                        playOnCreate=at_once, group=group)],
                           oid=f"snd{field}"))
    return obj("GameManager", [comp("gameManager", **fields)], sources, oid="gm")



# ---- level content ----

def drill_level(ctx):
    x0, x1, x2, x3 = (i * STEP_SPACING for i in range(4))
    return [
        obj("Step0", [], [mover("Truck", "DriveBody", "Drive", (x0 - 12, 0.75, 0), (2, 1.5, 4)),
                          zone("DriveZone", "CheckTriggers", (x0, 1.5, 0))]),
        obj("Step1", [], [mover("Crate", "CrateBody", "Drop", (x1 - 12, 0.75, 0)),
                          zone("DropZone", "CheckTriggers", (x1, 1.5, 0))], active=False),
        obj("Step2", [], [obj("CutScene", [comp("CutSceneDuringLevel", TimeToNextSC=1.0)],
                              position=(x2, 0, 0))], active=False),
        obj("Step3", [], [mover("Bike", "BikeBody", "Complete", (x3 - 12, 0.75, 0), (1, 1.5, 2.5)),
                          zone("ParkZone", "CheckTriggers", (x3, 1.5, 0)),
                          mover("Load", "LoadBody", "Pick", (x3, 0.75, 12)),
                          zone("Hazard", "OnPickLevelFail", (x3, 1.5, 24)),
                          zone("HookDrop", "OnTriggerLevelComplete", (x3 + 12, 1.5, 12))]
                         + ride_bike(x3, -12, ctx.key),
            active=False),
    ]


def level_root(registry, line, index):
    ctx = LevelContext(registry, line, index)
    steps = registry.builder(line, index)(ctx)
    return obj(f"Level{line + 1}_{index + 1:02d}", [comp("MissionController", MissionNum=0)],
               steps, active=False)


def levels(registry):
    lines = [obj(f"Bike{line + 1}", [], [level_root(registry, line, i) for i in range(LEVELS)],
                 oid=f"bike{line}") for line in range(LINES)]
    return obj("Levels", [], lines)


def hall(registry):
    objects = []
    for builder in registry.halls:
        objects.extend(builder(registry))
    return [obj("Hall", [], objects)] if objects else []


def cut_scenes():
    return obj("CutScenes", [], [
        obj(f"CompleteCutScene{i + 1:02d}", [comp("CutSceneDuringLevel", TimeToNextSC=2.0)],
            [obj("Camera", [comp("Camera", fieldOfView=50)], position=(0, 3, -8))],
            oid=f"cut{i}", tag="Complete", active=False)
        for i in range(LEVELS)])


def scene(registry):
    doc = {
        "format": 1,
        "name": "GamePlay",
        "objects": [
            # The hall's own camera: the whole floor from above the entrance. Levels' cameras
            # draw over it.
            # Not tagged "MainCamera": the assembly's camera is the one a part is dragged under.
            obj("Main Camera", [comp("Camera", fieldOfView=60)],
                position=(0, 22, -30), rotation=(36, 0, 0), oid="mainCamera"),
            obj("Directional Light", [comp("Light", intensity=1.0)], rotation=(50, -30, 0)),
            game_manager(),
            canvas(),
        ] + hall(registry) + [
            levels(registry),
            cut_scenes(),
        ],
    }
    if registry.templates:
        doc["templates"] = dict(registry.templates)
    return doc


def main():
    registry = Registry()
    load_modules(registry)
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    path = os.path.join(root, "content", "GamePlay.scene.json")
    with open(path, "w") as f:
        json.dump(scene(registry), f, separators=(",", ":"))
        f.write("\n")
    print(f"wrote {os.path.relpath(path, root)}")
    plan = os.path.join(root, "content", "LEVELS.md")
    with open(plan, "w") as f:
        f.write(markdown())
    print(f"wrote {os.path.relpath(plan, root)}")


if __name__ == "__main__":
    main()
