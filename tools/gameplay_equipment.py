"""Factory equipment for the gameplay scene: the hall's floor, lanes and columns; the rigs
(ceiling crane, physics-body crane, robotic arm, walking worker, trolley with its pushing
worker) and the loads and drop zones they work with. The step builders of
tools/gameplay_steps.py put them into levels; the rigs are also the scene's templates.
"""
import math

from scenegen import GM, call, comp, hold_button, image, label, obj, rect, ride_bike

HALL_HEIGHT = 9.0
CRANE_RAIL_Y = 8.0
LEVEL_CAMERA_DEPTH = 1  # over the hall's camera
CUT_SCENE_DEPTH = 2     # over the level's


def look_rotation(position, target):
    dx, dy, dz = (t - p for t, p in zip(target, position))
    return (-math.degrees(math.atan2(dy, math.hypot(dx, dz))), math.degrees(math.atan2(dx, dz)), 0)


def level_camera(position, target, fov=50, depth=LEVEL_CAMERA_DEPTH, name="LevelCamera"):
    return obj(name, [comp("Camera", fieldOfView=fov, depth=depth)], position=position,
               rotation=look_rotation(position, target))


def mesh(name, shape, material, position=(0, 0, 0), scale=(1, 1, 1), rotation=None):
    return obj(name, [comp("MeshRenderer", mesh=shape, material=material)], position=position,
               scale=scale, rotation=rotation)


def group(name, children, position=(0, 0, 0), rotation=None, oid=None, active=True, tag=None,
          components=()):
    return obj(name, list(components), children, position=position, rotation=rotation, oid=oid,
               active=active, tag=tag)


# ---- the hall, shared by every level ----

def hall(reg):
    lanes = [mesh(f"Lane{i}", "box", "Equip_Lane", (0, 0.01, z), (56, 0.02, 0.25))
             for i, z in enumerate((-3.5, 3.5))]
    columns = [mesh(f"Column{i}", "box", "Equip_Steel", (x, HALL_HEIGHT / 2, z),
                    (0.6, HALL_HEIGHT, 0.6))
               for i, (x, z) in enumerate((x, z) for x in (-24, -8, 8, 24) for z in (-15, 15))]
    return [
        obj("Floor", [comp("BoxCollider", size=[64, 1, 40])],
            [mesh("Slab", "box", "Equip_Floor", (0, 0, 0), (64, 1, 40))], position=(0, -0.5, 0)),
        group("Lanes", lanes),
        group("Columns", columns),
    ]


# ---- rigs ----

def bike_frame(name, oid, position, particle=True):
    """A load: a bike frame on a pallet, tagged "Pick", with a "Particle" sparkle that goes
    out when it is picked. A kinematic body lets trigger volumes see it."""
    parts = [
        mesh("Pallet", "box", "Equip_Crate", (0, 0.08, 0), (1.9, 0.16, 0.9)),
        mesh("TopTube", "box", "Equip_FrameRed", (0, 0.85, 0), (1.3, 0.08, 0.08)),
        mesh("DownTube", "box", "Equip_FrameRed", (-0.1, 0.55, 0), (1.35, 0.08, 0.08),
             rotation=(0, 0, 32)),
        mesh("SeatTube", "box", "Equip_FrameRed", (0.45, 0.55, 0), (0.08, 0.75, 0.08)),
        mesh("Fork", "box", "Equip_Steel", (-0.75, 0.5, 0), (0.06, 0.8, 0.06),
             rotation=(0, 0, -15)),
    ]
    if particle:
        parts.append(obj("Particle", [comp("Light", type=1, color=[1, 0.9, 0.4],
                                           intensity=1.5, range=3)], position=(0, 1.4, 0)))
    return obj(name, [comp("BoxCollider", center=[0, 0.5, 0], size=[1.9, 1.0, 0.9]),
                      comp("PhysicsBody", kinematic=True)], parts,
               oid=oid, tag="Pick", position=position)


def parts_crate(name, oid, position):
    """A load: a slatted crate of bike parts on a pallet."""
    parts = [
        mesh("Pallet", "box", "Equip_Crate", (0, 0.08, 0), (1.6, 0.16, 1.2)),
        mesh("Crate", "box", "Equip_Crate", (0, 0.55, 0), (1.4, 0.8, 1.0)),
        mesh("Band", "box", "Equip_SafetyYellow", (0, 0.6, 0), (1.42, 0.12, 1.02)),
        obj("Particle", [comp("Light", type=1, color=[1, 0.9, 0.4], intensity=1.5, range=3)],
            position=(0, 1.4, 0)),
    ]
    return obj(name, [comp("BoxCollider", center=[0, 0.5, 0], size=[1.6, 1.0, 1.2]),
                      comp("PhysicsBody", kinematic=True)], parts,
               oid=oid, tag="Pick", position=position)


def engine_block(name, oid, position):
    parts = [
        mesh("Pallet", "box", "Equip_Crate", (0, 0.08, 0), (1.4, 0.16, 1.2)),
        mesh("Block", "box", "Equip_Engine", (0, 0.5, 0), (0.9, 0.7, 0.8)),
        mesh("Head", "box", "Equip_Steel", (0, 0.95, 0), (0.7, 0.2, 0.6)),
        obj("Particle", [comp("Light", type=1, color=[1, 0.9, 0.4], intensity=1.5, range=3)],
            position=(0, 1.4, 0)),
    ]
    return obj(name, [comp("BoxCollider", center=[0, 0.5, 0], size=[1.4, 1.0, 1.2]),
                      comp("PhysicsBody", kinematic=True)], parts,
               oid=oid, tag="Pick", position=position)


def drop_zone(name, position, size=(3.0, 4.0, 3.0)):
    """A drop zone tagged "Drop": the hook in it offers the drop button."""
    return obj(name, [comp("BoxCollider", center=[0, size[1] / 2, 0], size=list(size),
                           isTrigger=True)],
               [mesh("Paint", "box", "Equip_Zone", (0, 0.12, 0), (size[0], 0.02, size[2]))],
               tag="Drop", position=position)


def crane(ctx, position, magnet_x=0.0, rail_x=0.0, rail_limits=(-3, 3), magnet_limits=(-10, 10),
          physics_body=False):
    """A bridge crane spanning the hall (z): the bridge ("SlidingRail") travels along the
    runways (world x), the carriage ("Magent") along the bridge (world z), and the hook with
    its trigger volume hangs from the carriage just above the loads. `physics_body` builds the
    variant driven by CeilingCraneControllerRB."""
    rail, magnet, drop_point = ctx.id("rail"), ctx.id("magnet"), ctx.id("dropPoint")
    hook = obj("Hook", [comp("BoxCollider", size=[1.4, 1.2, 1.4], isTrigger=True),
                        comp("PhysicsBody", kinematic=True), comp("CraneTriggerControl")],
               [mesh("Block", "box", "Equip_SafetyYellow", (0, 0.45, 0), (0.7, 0.4, 0.5)),
                mesh("Magnet", "cylinder", "Equip_Black", (0, 0.1, 0), (1.1, 0.12, 1.1))],
               position=(0, -5.8, 0))
    carriage = obj("Magent", [], [
        mesh("Body", "box", "Equip_SafetyYellow", (0, 0, 0), (1.4, 0.8, 1.6)),
        mesh("Stripe", "box", "Equip_Black", (0, -0.3, 0), (1.42, 0.15, 1.62)),
        mesh("Cable", "box", "Equip_Black", (0, -2.9, 0), (0.06, 5.4, 0.06)),
        hook,
        obj("DropPoint", [comp("MeshRenderer", mesh="cylinder", material="Equip_Marker")],
            position=(0, -7.35, 0), scale=(1.6, 0.01, 1.6), oid=drop_point, active=False),
    ], oid=magnet, position=(magnet_x, -0.6, 0))
    bridge = obj("SlidingRail", [], [
        mesh("Girder", "box", "Equip_SafetyYellow", (0, 0, 0), (0.9, 0.9, 26)),
        mesh("EndTruckL", "box", "Equip_Black", (0, 0, -13), (1.6, 0.6, 0.8)),
        mesh("EndTruckR", "box", "Equip_Black", (0, 0, 13), (1.6, 0.6, 0.8)),
        obj("CarriageTrack", [], [carriage], rotation=(0, -90, 0)),
    ], oid=rail, position=(rail_x, CRANE_RAIL_Y, 0))
    runways = [mesh(f"Runway{i}", "box", "Equip_Steel", (0, CRANE_RAIL_Y + 0.5, z), (40, 0.6, 0.6))
               for i, z in enumerate((-13, 13))]
    # The RB crane's rail runs at ySpeed × 0.02 a frame, a little faster than the other's.
    fields = dict(SlidingRail=f"#{rail}", Magent=f"#{magnet}", ySpeed=1.0 if physics_body else 120,
                  ySpeedMAgnet=4,
                  xMinLimit_SlidingRail=rail_limits[0], xMaxLimit_SlidingRail=rail_limits[1],
                  xMinLimit_Magent=magnet_limits[0], xMaxLimit_Magent=magnet_limits[1],
                  DropPoint=f"#{drop_point}")
    if physics_body:
        components = [comp("PhysicsBody", kinematic=True),
                      comp("CeilingCraneControllerRB", **fields)]
    else:
        components = [comp("CeilingCraneController", **fields)]
    return obj("CeilingCrane", components, runways + [bridge], position=position)


def humanoid(name, material="Equip_Overall", components=(), children=(), position=(0, 0, 0),
             rotation=None, oid=None, tag=None):
    """A worker figure with the bones the "Worker" animation rig names; feet at y 0."""
    def limb(side, x, upper, lower, end, arm):
        if arm:
            return obj(upper, [], [
                mesh("Mesh", "box", material, (0, -0.15, 0), (0.13, 0.3, 0.13)),
                obj(lower, [], [
                    mesh("Mesh", "box", material, (0, -0.14, 0), (0.11, 0.28, 0.11)),
                    obj(end, [], [mesh("Mesh", "box", "Equip_Skin", (0, -0.05, 0),
                                       (0.1, 0.12, 0.08))], position=(0, -0.28, 0))],
                    position=(0, -0.3, 0))], position=(x, 0.6, 0))
        return obj(upper, [], [
            mesh("Mesh", "box", material, (0, -0.22, 0), (0.17, 0.44, 0.17)),
            obj(lower, [], [
                mesh("Mesh", "box", material, (0, -0.22, 0), (0.15, 0.44, 0.15)),
                obj(end, [], [mesh("Mesh", "box", "Equip_Rubber", (0, -0.04, 0.06),
                                   (0.14, 0.1, 0.28))], position=(0, -0.45, 0))],
                position=(0, -0.45, 0))], position=(x, 0, 0))

    spine = obj("Spine", [], [
        mesh("Torso", "box", material, (0, 0.3, 0), (0.5, 0.62, 0.28)),
        mesh("Vest", "box", "Equip_SafetyYellow", (0, 0.36, 0), (0.52, 0.3, 0.3)),
        obj("Head", [], [mesh("Face", "sphere", "Equip_Skin", (0, 0, 0), (0.26, 0.28, 0.26)),
                         mesh("Helmet", "sphere", "Equip_SafetyYellow", (0, 0.08, 0),
                              (0.3, 0.18, 0.3))], position=(0, 0.8, 0)),
        limb("L", -0.33, "LeftArm", "LeftForeArm", "LeftHand", True),
        limb("R", 0.33, "RightArm", "RightForeArm", "RightHand", True),
    ], position=(0, 0.05, 0))
    hips = obj("Hips", [], [spine, limb("L", -0.13, "LeftUpLeg", "LeftLeg", "LeftFoot", False),
                            limb("R", 0.13, "RightUpLeg", "RightLeg", "RightFoot", False)],
               position=(0, 1, 0))
    return obj(name, [comp("AnimationController", controller="Worker")] + list(components),
               [hips] + list(children), position=position, rotation=rotation, oid=oid, tag=tag)


def robotic_arm(ctx, position, speed=40, hub_tag="Drop"):
    """A two-joint arm on a pedestal: the main arm and the high arm turn about their
    parents' y axes; the jaws at the tip hold a wheel hub whose body is tagged "Drop"."""
    main, high, jaws = ctx.id("mainArm"), ctx.id("highArm"), ctx.id("jaws")
    part = obj("Hub", [], [
        obj("HubBody", [comp("BoxCollider", size=[0.6, 0.6, 0.6]),
                        comp("PhysicsBody", kinematic=True)],
            [mesh("Rim", "cylinder", "Equip_Steel", (0, 0, 0), (0.6, 0.12, 0.6),
                  rotation=(0, 0, 90))], tag=hub_tag)], position=(0, 0, 0.7))
    gripper = obj("Jaws", [comp("AnimationController", controller="Gripper")], [
        mesh("Wrist", "box", "Equip_Black", (0, 0, 0.1), (0.4, 0.3, 0.3)),
        mesh("JawLeft", "box", "Equip_Steel", (-0.22, 0, 0.35), (0.08, 0.2, 0.4)),
        mesh("JawRight", "box", "Equip_Steel", (0.22, 0, 0.35), (0.08, 0.2, 0.4)),
        part,
    ], oid=jaws, position=(0, 0, 2.5))
    high_arm = obj("HighArm", [], [
        mesh("Joint", "cylinder", "Equip_Black", (0, 0, 0), (0.5, 0.3, 0.5)),
        mesh("Link", "box", "Equip_SafetyYellow", (0, 0, 1.25), (0.35, 0.35, 2.5)),
        gripper,
    ], oid=high, position=(0, 0, 3))
    main_arm = obj("MainArm", [], [
        mesh("Joint", "cylinder", "Equip_Black", (0, 0, 0), (0.7, 0.35, 0.7)),
        mesh("Link", "box", "Equip_SafetyYellow", (0, 0, 1.5), (0.45, 0.45, 3)),
        high_arm,
    ], oid=main, position=(0, 1.2, 0))
    return obj("RoboticArm", [comp("RoboticArmController", MainArm=f"#{main}",
                                   HighArm=f"#{high}", Jaws=f"#{jaws}",
                                   JawsAnimator=f"#{jaws}", ySpeed=speed)],
               [mesh("Pedestal", "cylinder", "Equip_Black", (0, 0.5, 0), (1.2, 0.5, 1.2)),
                main_arm], position=position)


def arm_tip(angles, position):
    """World point of the jaws' hub for main and high arm angles (degrees)."""
    a, b = (math.radians(v) for v in angles)
    x = 3 * math.sin(a) + 3.2 * math.sin(a + b)
    z = 3 * math.cos(a) + 3.2 * math.cos(a + b)
    return (position[0] + x, position[1] + 1.2, position[2] + z)


def walking_worker(ctx, position, move_speed=6, tag="Complete"):
    """The worker walked with the movement keys or the on-screen arrows: a capsule
    controller, the worker figure, and "FXPos" where the heal effect appears. The capsule
    itself is tagged "Complete", so the exit volume ends the level."""
    return humanoid("Worker", components=[
        comp("CapsuleController", center=[0, 0.9, 0], radius=0.35, height=1.8, slopeLimit=45,
             stepOffset=0.3),
        comp("Controller", moveSpeed=move_speed, slideSpeed=3, healFX="HealFX"),
        comp("UsingThirdPerson"),
    ], children=[obj("FXPos", [], position=(0, 1.0, 0))], position=position, tag=tag,
        oid=ctx.id("worker"))


def heal_fx():
    return obj("HealFX", [comp("Light", type=1, color=[0.3, 1, 0.5], intensity=2, range=4)], [
        mesh("Glow", "sphere", "Equip_Heal", (0, 0, 0), (0.9, 0.9, 0.9)),
        mesh("Ring", "cylinder", "Equip_Heal", (0, -0.9, 0), (1.4, 0.02, 1.4)),
    ], position=(0, 0.2, 0))


def trolley(ctx, points, duration, gate_tag=True, cargo_tag="Complete"):
    """The factory trolley on its path, pushed by a worker whose hands are pinned to the
    handle. Its cargo body is tagged "Complete" for the dock; a flag on a side pole, tagged
    "Drive", reaches the loading gate beside the path."""
    tyres = [ctx.id(f"tyre{i}") for i in range(4)]
    pusher = ctx.id("pusher")
    grip_l, grip_r = ctx.id("gripL"), ctx.id("gripR")
    tyre_objs = [obj(f"Tyre{i}", [], [mesh("Mesh", "cylinder", "Equip_Rubber", (0, 0, 0),
                                           (0.4, 0.08, 0.4), rotation=(0, 0, 90))],
                     oid=tyres[i], position=(x, 0.2, z))
                 for i, (x, z) in enumerate(((-0.5, -0.7), (0.5, -0.7), (-0.5, 0.9), (0.5, 0.9)))]
    handle = obj("Handle", [], [
        mesh("Bar", "box", "Equip_Black", (0, 0, 0), (1.1, 0.06, 0.06)),
        obj("GripL", [], position=(-0.25, 0, 0), oid=grip_l),
        obj("GripR", [], position=(0.25, 0, 0), oid=grip_r),
    ], position=(0, 1.05, -1.15))
    cargo = obj("Cargo", [], [
        obj("CargoBody", [comp("BoxCollider", center=[0, 0.3, 0], size=[1.0, 0.6, 1.4]),
                          comp("PhysicsBody", kinematic=True)],
            [mesh("CrateA", "box", "Equip_Crate", (0, 0.3, -0.3), (0.9, 0.6, 0.7)),
             mesh("CrateB", "box", "Equip_Crate", (0, 0.3, 0.4), (0.8, 0.5, 0.6))],
            tag=cargo_tag)], position=(0, 0.5, 0.1))
    children = [mesh("Deck", "box", "Equip_Steel", (0, 0.4, 0.1), (1.2, 0.12, 2.0)),
                mesh("Post", "box", "Equip_Black", (0, 0.7, -0.95), (0.08, 0.6, 0.08)),
                handle, cargo] + tyre_objs
    if gate_tag:
        children.append(obj("GatePass", [], [
            mesh("Pole", "box", "Equip_Black", (0.8, 0.8, 0), (1.2, 0.05, 0.05)),
            obj("Flag", [comp("BoxCollider", size=[0.4, 0.6, 0.4]),
                         comp("PhysicsBody", kinematic=True)],
                [mesh("Cloth", "box", "Equip_SafetyYellow", (0, 0, 0), (0.3, 0.4, 0.02))],
                position=(1.5, 0.9, 0), tag="Drive")]))
    children.append(humanoid("Pusher", components=[
        comp("IKControl", ikActive=True, player=f"#{pusher}",
             IKPoints={"rightHand": f"#{grip_r}", "leftHand": f"#{grip_l}"}),
    ], position=(0, 0, -1.75), oid=pusher))
    follower = comp("PathFollower", points=[list(p) for p in points], duration=duration,
                    loops=0, playOnStart=False, faceAlong=True)
    return obj("Trolley", [follower, comp("PathInputDemo", speedMultiplier=10,
                                          Player=f"#{pusher}",
                                          Tyres=[f"#{t}" for t in tyres])],
               children, position=points[0], rotation=(0, 90, 0))


def walk_controls(ctx):
    """On-screen arrows and a jump button for the worker, feeding the virtual axes and
    button it reads; they sit with the worker and go with it."""
    def arrow(name, axis, positive, position):
        c = ctx.id(f"input{name}")
        set_op = "SetAxisPositiveState" if positive else "SetAxisNegativeState"
        return obj(name, [rect((0, 0), position, (150, 150)), image((0.2, 0.6, 0.9, 0.85)),
                          comp("CheckInput", Name=axis),
                          comp("PointerEvents",
                               onPress=[call(set_op, target=f"#{c}", component="CheckInput")],
                               onRelease=[call("SetAxisNeutralState", target=f"#{c}",
                                               component="CheckInput")])],
                   [obj("Label", [rect(size=(150, 150)), label(name, 30)])], oid=c)
    jump = ctx.id("inputJump")
    return obj("WalkControls", [comp("Canvas", referenceResolution=[1920, 1080], scaleMode="fit", sortOrder=-1)], [
        arrow("Left", "Horizontal", False, (110, 250)),
        arrow("Right", "Horizontal", True, (430, 250)),
        arrow("Up", "Vertical", True, (270, 410)),
        arrow("Down", "Vertical", False, (270, 90)),
        obj("Jump", [rect((1, 0), (-200, 160), (220, 220)), image((0.95, 0.6, 0.1, 0.9)),
                     comp("CheckInput", Name="Jump"),
                     comp("PointerEvents",
                          onPress=[call("SetDownState", target=f"#{jump}",
                                        component="CheckInput")],
                          onRelease=[call("SetUpState", target=f"#{jump}",
                                          component="CheckInput")])],
            [obj("Label", [rect(size=(220, 220)), label("Jump", 30)])], oid=jump),
    ])


def crane_hud_on():
    """Shows the crane controls (the joystick) whenever its step starts."""
    return obj("CraneControls", [comp("EnableEvents",
                                      onEnabled=[call("CeilingCraneControlsStatus")])])


def complete_cut_scene(name="LineOut", position=(0, 4, -12), target=(0, 1, 0)):
    """The level's last step: a camera on the finished work; tagged "Complete", it ends
    the level."""
    return obj(name, [comp("CutSceneDuringLevel", TimeToNextSC=2.0)],
               [level_camera(position, target, depth=CUT_SCENE_DEPTH, name="Camera")],
               tag="Complete")


def step(name, children, active=False):
    return obj(name, [], children, active=active)


def equipment(children):
    return obj("Equipment", [], children)


def assembly_line(position, length=14):
    return group("AssemblyLine", [
        mesh("Bed", "box", "Equip_Black", (0, 0.04, 0), (3.2, 0.08, length)),
        mesh("Belt", "box", "Equip_Steel", (0, 0.09, 0), (2.6, 0.02, length - 0.4)),
    ], position=position)


class TemplateContext:
    key = "T"

    def id(self, name):
        return f"{name}T"


def templates():
    ctx = TemplateContext()
    return {
        "HealFX": heal_fx(),
        "CeilingCrane": crane(ctx, (0, 0, 0)),
        "CeilingCraneRB": crane(ctx, (0, 0, 0), physics_body=True),
        "RoboticArm": robotic_arm(ctx, (0, 0, 0)),
        "Worker": walking_worker(ctx, (0, 0, 0)),
        "Trolley": trolley(ctx, [(0, 0, 0), (10, 0, 0)], 4),
        "BikeFrameLoad": bike_frame("BikeFrame", ctx.id("frame"), (0, 0, 0)),
        "EngineLoad": engine_block("Engine", ctx.id("engine"), (0, 0, 0)),
        "DropZone": drop_zone("DropZone", (0, 0, 0)),
    }


def register(reg):
    reg.hall(hall)
    for name, template in templates().items():
        reg.template(name, template)

