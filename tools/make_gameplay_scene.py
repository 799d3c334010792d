#!/usr/bin/env python3
"""Writes content/GamePlay.scene.json: the level controller with every group, dialog and
sound it expects, five bike lines of ten level roots, the completion cut-scenes, the fade
and the loading screen.

Every level root holds a mission controller and four steps that can be finished with
trigger volumes and kinematic bodies alone (a scenario moves a body into a volume):
  Step0  drive the truck into the drive zone       ("Drive")
  Step1  set the crate down in the drop zone        ("Drop")
  Step2  a short cut-scene                          (timed)
  Step3  park the bike in the park zone             ("Complete"); a hazard zone fails the
         level when the load ("Pick") is moved into it, and a drop zone drops the hook's
         load when the load touches it.
Steps are laid out apart in space so that switching one on never starts inside a volume.

Run from the repository root:  python3 tools/make_gameplay_scene.py
"""
import json
import os

LINES = 5
LEVELS = 10
TIMED_LEVELS = {5: 180.0}  # level index -> seconds allowed
STEP_SPACING = 40.0
GM = "#gm"


def obj(name, components=(), children=(), oid=None, active=True, tag=None, position=None,
        rotation=None):
    o = {"name": name}
    if oid:
        o["id"] = oid
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = list(position)
    if rotation is not None:
        o["rotation"] = list(rotation)
    o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def comp(ctype, **fields):
    c = {"type": ctype}
    if fields:
        c["fields"] = fields
    return c


def call(op, arg=None, target=GM, component="gameManager"):
    b = {"target": target, "component": component, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def rect(anchor=(0.5, 0.5), position=(0, 0), size=(100, 100), stretch=False):
    if stretch:
        return comp("UiRect", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5],
                    position=[0, 0], size=[0, 0])
    return comp("UiRect", anchorMin=list(anchor), anchorMax=list(anchor), pivot=[0.5, 0.5],
                position=list(position), size=list(size))


def image(color=(1, 1, 1, 1), sprite="White", raycast=True):
    return comp("Image", sprite=sprite, color=list(color), raycastTarget=raycast)


def label(text, size=36, color=(1, 1, 1, 1)):
    return comp("Text", text=text, fontSize=size, color=list(color), align=1)


def button(name, bindings, anchor=(0.5, 0.5), position=(0, 0), size=(320, 110), oid=None,
           active=True, color=(0.95, 0.6, 0.1, 1)):
    return obj(name, [rect(anchor, position, size), image(color), comp("Button", onClick=bindings)],
               [obj("Label", [rect(size=size), label(name)])], oid=oid, active=active)


def hold_button(name, on_press, on_release, anchor, position, size=(220, 220), oid=None):
    return obj(name, [rect(anchor, position, size), image((0.2, 0.6, 0.9, 1)),
                      comp("PointerEvents", onPress=on_press, onRelease=on_release)],
               [obj("Label", [rect(size=size), label(name, 28)])], oid=oid)


def dialog(name, oid, title, buttons):
    rows = []
    for i, (text, bindings) in enumerate(buttons):
        rows.append(button(text, bindings, position=(0, 60 - i * 140)))
    return obj(name, [rect(stretch=True), image((0, 0, 0, 0.75))],
               [obj("Title", [rect((0.5, 0.5), (0, 300), (1000, 120)), label(title, 64)])] + rows,
               oid=oid, active=False)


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
    return obj("Msk_hud", [rect(stretch=True)], [
        button("Park", [call("OnPark")], (1, 0), (-200, 120), (260, 120), oid="parkBtn"),
    ], oid="mskHud", active=False)


def trolly_hud():
    return obj("Trolly_hud", [rect(stretch=True)], [
        hold_button("Race", [call("TrolliRace", True)], [call("TrolliRace", False)],
                    (1, 0), (-200, 160), oid="raceBtn"),
    ], oid="trollyHud", active=False)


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
    return obj("Canvas", [comp("Canvas", referenceResolution=[1920, 1080])],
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

def mover(name, body_name, tag, position, size=(1.5, 1.5, 1.5)):
    """A movable thing: a parent carrying a tagged kinematic body (the parent is what a
    trigger hides when the body arrives)."""
    return obj(name, [comp("MeshRenderer", mesh="box")], [
        obj(body_name, [comp("BoxCollider", size=list(size)), comp("PhysicsBody", kinematic=True)],
            tag=tag)], position=position)


def zone(name, component, position, size=(4, 3, 4)):
    return obj(name, [comp("BoxCollider", size=list(size), isTrigger=True), comp(component)],
               position=position)


def ride_bike(x, z, key):
    """The rideable motorbike on a strip of floor, facing +x towards its parking spot (a
    volume tagged "Complete"); the arrow keys or the bike HUD's hold buttons ride it."""
    bike = obj("RideBike", [comp("CapsuleController", center=[0, 1, 0], radius=0.5, height=2),
                            comp("LevelMotorbike", effect=f"#parkedFx{key}")],
               [obj("Body", [comp("MeshRenderer", mesh="box")], position=(0, 0.75, 0)),
                obj("ParkedFX", [], active=False, oid=f"parkedFx{key}")],
               position=(x - 12, 0.05, z), rotation=(0, 90, 0))
    floor = obj("BikeFloor", [comp("BoxCollider", size=[40, 1, 10])], position=(x - 6, -0.5, z))
    spot = obj("ParkSpot", [comp("BoxCollider", size=[3, 3, 4], isTrigger=True)],
               position=(x + 2, 1.5, z), tag="Complete")
    return [floor, bike, spot]


def level_root(line, index):
    x0, x1, x2, x3 = (i * STEP_SPACING for i in range(4))
    steps = [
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
                         + ride_bike(x3, -12, f"{line}_{index}"),
            active=False),
    ]
    return obj(f"Level{line + 1}_{index + 1:02d}", [comp("MissionController", MissionNum=0)],
               steps, active=False)


def levels():
    lines = [obj(f"Bike{line + 1}", [], [level_root(line, i) for i in range(LEVELS)],
                 oid=f"bike{line}") for line in range(LINES)]
    return obj("Levels", [], lines)


def cut_scenes():
    return obj("CutScenes", [], [
        obj(f"CompleteCutScene{i + 1:02d}", [comp("CutSceneDuringLevel", TimeToNextSC=2.0)],
            [obj("Camera", [comp("Camera", fieldOfView=50)], position=(0, 3, -8))],
            oid=f"cut{i}", tag="Complete", active=False)
        for i in range(LEVELS)])


def scene():
    return {
        "format": 1,
        "name": "GamePlay",
        "objects": [
            obj("Main Camera", [comp("Camera", fieldOfView=60)], tag="MainCamera",
                position=(60, 25, -45), rotation=(30, 0, 0)),
            obj("Directional Light", [comp("Light", intensity=1.0)], rotation=(50, -30, 0)),
            game_manager(),
            canvas(),
            levels(),
            cut_scenes(),
        ],
    }


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    path = os.path.join(root, "content", "GamePlay.scene.json")
    with open(path, "w") as f:
        json.dump(scene(), f, indent=1)
        f.write("\n")
    print(f"wrote {os.path.relpath(path, root)}")


if __name__ == "__main__":
    main()
