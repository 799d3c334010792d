"""Bike assembly and the ride of the finished bike, for the gameplay scene.

Line 0, levels 6-8:
  6  assemble the touring bike: six parts dragged by touch, one after the other, from the
     parts board onto their slots on the frame on its stand
  7  the same for the sport bike, mirrored, the parts in another order on the board
  8  ride the finished bike to its parking spot with a chase camera; C or the "View"
     button steps through the views; parking starts the completion cut-scene, a camera
     orbiting the parked bike that cuts to a wide shot after 8 seconds

An assembly level's steps: one per part (a pulsing marker over the open slot), then the
completion cut-scene. The parts, the slots, the frame and the cameras sit in the level
root's last child "Assembly", after the steps, which the mission never switches to, so
placed parts stay where they are.

Parts and slots lie in one plane facing the assembly camera (z = 0, the camera looking
along +z), so a part dragged at the depth it was picked at reaches its slot. Slot
triggers are never between the camera and a part on the board.
"""
import math

from scenegen import call, comp, image, label, obj, rect, ride_bike

ASSEMBLY_LEVELS = (5, 6)
RIDE_LEVEL = 7
CAMERA_DEPTH = 1      # level cameras draw over the hall's camera
CUT_SCENE_DEPTH = 2   # and cut-scene cameras over those
PARTS_LAYER = 8


def mesh(name, shape, material, position=(0, 0, 0), scale=(1, 1, 1), rotation=None):
    return obj(name, [comp("MeshRenderer", mesh=shape, material=material)], position=position,
               scale=scale, rotation=rotation)


def look_rotation(position, target):
    dx, dy, dz = (t - p for t, p in zip(target, position))
    return (-math.degrees(math.atan2(dy, math.hypot(dx, dz))), math.degrees(math.atan2(dx, dz)), 0)


def camera(name, position, target, oid=None, components=(), active=True, depth=CAMERA_DEPTH,
           main=True, fov=50):
    return obj(name, [comp("Camera", fieldOfView=fov, depth=depth)] + list(components),
               position=position, rotation=look_rotation(position, target), oid=oid,
               tag="MainCamera" if main else None, active=active)


def view_rig(ctx, cameras):
    """The level's views: the first is on at the start, C or the "View" button steps to the
    next; the hall's own camera comes last, so it is off while the level's are in use.
    Returns the rig and the button's canvas."""
    rig = ctx.id("views")
    button = obj("ViewCanvas", [comp("Canvas", referenceResolution=[1920, 1080], scaleMode="fit", sortOrder=-1)], [
        obj("View", [rect((0, 1), (140, -200), (220, 110)), image((0.2, 0.6, 0.9, 1)),
                     comp("Button", onClick=[call("changeCamera", target=f"#{rig}",
                                                  component="CameraIndexChange")])],
            [obj("Label", [rect(size=(220, 110)), label("View", 36)])]),
    ])
    return obj("Views", [comp("CameraIndexChange", cameras=cameras + ["#mainCamera"])],
               oid=rig), button


# ---- the bikes ----

class Bike:
    """One bike model: its materials and where each part sits on the frame (x forward of
    the frame's centre when `facing` is 1)."""

    def __init__(self, frame, tank, facing):
        self.frame = frame
        self.tank = tank
        self.facing = facing

    def x(self, v):
        return v * self.facing


# Part name -> (slot position on the frame, collider size, model builder)
def wheel_model():
    return [mesh("Tyre", "cylinder", "Assembly_Tyre", rotation=(90, 0, 0), scale=(0.9, 0.08, 0.9)),
            mesh("Hub", "cylinder", "Assembly_Chrome", rotation=(90, 0, 0), scale=(0.3, 0.1, 0.3))]


def tank_model(bike):
    return [mesh("Shell", "sphere", bike.tank, scale=(0.8, 0.42, 0.42)),
            mesh("Cap", "cylinder", "Assembly_Chrome", (0, 0.22, 0), (0.12, 0.03, 0.12))]


def seat_model():
    return [mesh("Cushion", "box", "Assembly_Seat", scale=(0.8, 0.12, 0.3)),
            mesh("Pan", "box", "Assembly_Chrome", (0, -0.08, 0), (0.75, 0.04, 0.26))]


def handlebar_model():
    return [mesh("Stem", "box", "Assembly_Chrome", scale=(0.1, 0.45, 0.1)),
            mesh("Bar", "box", "Assembly_Chrome", (0, 0.22, 0), (0.1, 0.08, 0.75)),
            mesh("Grips", "box", "Assembly_Tyre", (0, 0.22, 0), (0.12, 0.1, 0.9))]


def exhaust_model():
    return [mesh("Pipe", "cylinder", "Assembly_Chrome", rotation=(0, 0, 80), scale=(0.16, 0.4, 0.16)),
            mesh("Tip", "cylinder", "Assembly_Tyre", (-0.38, -0.06, 0), (0.18, 0.05, 0.18),
                 rotation=(0, 0, 80))]


def parts_of(bike):
    """Assembly order: wheels, tank, seat, handlebar, exhaust."""
    return [
        ("RearWheel", (bike.x(-1.05), 0.75), (0.9, 0.9, 0.3), wheel_model()),
        ("FrontWheel", (bike.x(1.15), 0.75), (0.9, 0.9, 0.3), wheel_model()),
        ("Tank", (bike.x(0.2), 1.75), (0.8, 0.45, 0.45), tank_model(bike)),
        ("Seat", (bike.x(-0.5), 1.7), (0.8, 0.25, 0.3), seat_model()),
        ("Handlebar", (bike.x(0.85), 2.1), (0.3, 0.6, 0.6), handlebar_model()),
        ("Exhaust", (bike.x(-0.25), 0.6), (0.5, 0.25, 0.25), exhaust_model()),
    ]


def frame_model(bike, oid):
    """The bare frame on its stand; the cut-scene camera circles it."""
    def tube(name, a, b, thick=0.09):
        (ax, ay), (bx, by) = (bike.x(a[0]), a[1]), (bike.x(b[0]), b[1])
        length = math.hypot(bx - ax, by - ay)
        angle = math.degrees(math.atan2(by - ay, bx - ax))
        return mesh(name, "box", bike.frame, ((ax + bx) / 2, (ay + by) / 2, 0),
                    (length, thick, thick), rotation=(0, 0, angle))
    return obj("Frame", [], [
        tube("TopTube", (-0.55, 1.55), (0.72, 1.6)),
        tube("DownTube", (0.72, 1.55), (0.0, 0.95)),
        tube("SeatTube", (-0.4, 1.58), (-0.15, 0.95)),
        tube("ChainStay", (-0.15, 0.95), (-1.05, 0.75)),
        tube("SeatStay", (-0.4, 1.55), (-1.05, 0.75)),
        tube("Fork", (0.78, 1.7), (1.15, 0.75), 0.07),
        mesh("Engine", "box", "Assembly_Chrome", (bike.x(0.2), 1.05, 0), (0.55, 0.4, 0.35)),
    ], oid=oid)


def stand():
    return obj("Stand", [], [
        mesh("Base", "box", "Assembly_Stand", (0, 0.05, 0), (2.6, 0.1, 1.2)),
        mesh("Post", "box", "Assembly_Stand", (0, 0.45, 0), (0.16, 0.8, 0.16)),
        mesh("Cradle", "box", "Assembly_Stand", (0, 0.9, 0), (0.8, 0.08, 0.4)),
    ])


def board_slots(mirror):
    """Where the parts hang on the board, in assembly order."""
    spots = [(-4.6, 3.3), (4.6, 3.3), (-4.6, 2.0), (4.6, 2.0), (-4.6, 0.8), (4.6, 0.8)]
    if mirror:
        spots = [spots[i] for i in (1, 0, 4, 5, 2, 3)]
    return spots


def assembly_rig(ctx, bike, mirror):
    frame_id = ctx.id("frame")
    parts, slots = [], []
    for i, ((name, (sx, sy), size, model), (bx, by)) in enumerate(zip(parts_of(bike),
                                                                      board_slots(mirror))):
        tilt = (-1) ** i * 18
        for piece in model:
            piece["layer"] = PARTS_LAYER
        parts.append(obj(name, [comp("BoxCollider", size=list(size)),
                                comp("PhysicsBody", kinematic=True, useGravity=False),
                                comp("DropCollisionDetection")],
                         model, position=(bx, by, 0), rotation=(0, 0, tilt), layer=PARTS_LAYER,
                         tag="DragDrop" if i == 0 else None))
        slots.append(obj(f"{name}Slot", [comp("BoxCollider", size=[0.4, 0.4, 1.0], isTrigger=True)],
                         [mesh("Ghost", "sphere", "Assembly_Ghost", scale=(0.35, 0.35, 0.35))],
                         position=(sx, sy, 0), tag="Drop" if i == 0 else None))
    board = obj("Board", [], [
        mesh("Panel", "box", "Assembly_Board", (0, 2.0, 0.9), (12.5, 4.6, 0.1)),
        mesh("Rail", "box", "Assembly_Stand", (0, 4.35, 0.8), (12.5, 0.1, 0.15)),
    ])
    eye = (0, 1.8, -7.5)
    views, view_button = view_rig(ctx, [f"#{ctx.id('assemblyCam')}", f"#{ctx.id('wideCam')}"])
    return obj("Assembly", [], [
        stand(), frame_model(bike, frame_id), board,
        obj("Parts", [comp("DragAbles")], [obj("Drags", [], parts), obj("Drops", [], slots)]),
        obj("DragInput", [comp("GameobjectDragAndDrop")]),
        camera("AssemblyCam", eye, (0, 1.8, 0), ctx.id("assemblyCam")),
        camera("WideCam", (bike.x(3.5), 4.5, -10.5), (0, 1.4, 0), ctx.id("wideCam"), active=False),
        views, view_button,
    ])


def marker(position):
    """A pulsing arrow over the open slot."""
    x, y = position
    return obj("Marker", [comp("MeshRenderer", mesh="box", material="Assembly_Marker"),
                          comp("flasher", speed=1.5)],
               position=(x, y + 0.55, -0.2), rotation=(0, 0, 45), scale=(0.18, 0.18, 0.05))


def show_cut_scene(ctx, target):
    """The finished bike under an orbiting camera; tagged "Complete", it ends the level."""
    orbit = obj("ShowCam", [comp("Camera", fieldOfView=45, depth=CUT_SCENE_DEPTH),
                            comp("RG_RotateAround", target=target, distance=5.5,
                                 rotationSpeed=3)],
                position=(0, 2.5, -5.5), rotation=(15, 0, 0))
    return obj("Finished", [comp("CutSceneDuringLevel", TimeToNextSC=2.0)], [orbit],
               tag="Complete")


def finished_bike(name, bike, position, oid):
    """The assembled bike, every part in its slot; it faces +x."""
    parts = [obj(part, [], model, position=(x, y, 0))
             for part, (x, y), _, model in parts_of(bike)]
    return obj(name, [], [frame_model(bike, None)] + parts, position=position, oid=oid)


def assembly_level(bike, mirror):
    def build(ctx):
        rig = assembly_rig(ctx, bike, mirror)
        steps = [obj(f"Step{i}", [], [marker(slot)], active=i == 0)
                 for i, (_, slot, _, _) in enumerate(parts_of(bike))]
        steps.append(obj(f"Step{len(steps)}", [], [show_cut_scene(ctx, f"#{ctx.id('frame')}")],
                         active=False))
        return steps + [rig]
    return build


# ---- the ride ----

def ride_level(ctx):
    """Ride the finished bike to its parking spot; the spot ("Drive") hands over to the
    completion cut-scene."""
    floor, bike, spot = ride_bike(0, -8, ctx.key)
    bike_id = ctx.id("rideBike")
    bike["id"] = bike_id
    bike["tag"] = "Drive"
    spot.pop("tag", None)
    spot["name"] = "ParkingSpot"
    spot["components"].append(comp("CheckTriggers"))
    spot["children"] = [mesh("Bay", "box", "Equip_Zone", (0, -1.48, 0), (3, 0.02, 4))]
    sx, sy, sz = spot["position"]
    hint = obj("Marker", [comp("MeshRenderer", mesh="box", material="Assembly_Marker"),
                          comp("flasher", speed=1.5)],
               position=(sx, 3.2, sz), rotation=(45, 0, 45), scale=(0.4, 0.4, 0.4))
    parked = finished_bike("ParkedBike", Bike("Assembly_FrameSport", "Assembly_Tank", 1),
                           (sx, -0.28, sz), ctx.id("parked"))
    orbit = obj("OrbitCam", [comp("Camera", fieldOfView=45, depth=CUT_SCENE_DEPTH),
                             comp("RG_RotateAround", target=f"#{ctx.id('parked')}", distance=6,
                                  rotationSpeed=4)],
                position=(sx, 3, sz - 6), rotation=(20, 0, 0), oid=ctx.id("orbitCam"))
    wide = camera("WideShot", (sx - 9, 5, sz - 9), (sx, 1, sz), ctx.id("wideShot"), active=False,
                  depth=CUT_SCENE_DEPTH, main=False)
    cut = obj("Parked", [comp("CutSceneDuringLevel", TimeToNextSC=2.0),
                         comp("CameraSwitch", objects=[f"#{ctx.id('orbitCam')}",
                                                       f"#{ctx.id('wideShot')}"])],
              [parked, orbit, wide], tag="Complete")
    chase = camera("ChaseCam", (-18, 2.5, -8), (-12, 1, -8), ctx.id("chaseCam"),
                   [comp("CameraFollowScript", findBikeTarget=True, distance=6, height=2.5,
                         rotationDamping=3, heightDamping=2, changeAngle=1.0)])
    far = camera("FarChaseCam", (-24, 6, -8), (-12, 1, -8), ctx.id("farChaseCam"),
                 [comp("SmoothFollowCamera", target=f"#{bike_id}", distance=12, height=6)],
                 active=False)
    views, view_button = view_rig(ctx, [f"#{ctx.id('chaseCam')}", f"#{ctx.id('farChaseCam')}"])
    return [
        # The view button goes with the ride; the cut-scene has cameras of its own.
        obj("Step0", [], [floor, bike, spot, hint, view_button]),
        obj("Step1", [], [cut], active=False),
        obj("Ride", [], [chase, far, views]),
    ]


def register(reg):
    reg.level(0, ASSEMBLY_LEVELS[0], assembly_level(Bike("Assembly_Frame", "Assembly_Tank", 1),
                                                    mirror=False))
    reg.level(0, ASSEMBLY_LEVELS[1], assembly_level(Bike("Assembly_FrameSport",
                                                         "Assembly_TankSport", -1), mirror=True))
    reg.level(0, RIDE_LEVEL, ride_level)
