"""Step builders: every mechanic a level is made of, as a parameterised builder that gives
the step's scene objects, the inputs that finish it and its description, so that a level is
a short list of steps (tools/gameplay_levels.py) and the scene, its scenario, its objective
picture and its row in content/LEVELS.md all come from the same data.

  Crane(...)      pick a load with the ceiling crane's hook and drop it on a zone
  Arm(...)        swing the robotic arm's two joints until its part sits on the station
  Trolley(...)    push the trolley along its path, through its gates, into the dock
  Walk(...)       walk the worker over the "Step3" step, up ramps and past "Wall" surfaces
  Assembly(...)   drag N parts of the line's bike onto its frame, one after the other
  Ride(...)       ride the finished bike to its parking spot
  CutScene(...)   a camera cut to the finished work, then on (or the level's end)

Hazards: crate stacks, oil spills and cones carry a HazardZone (a hit each; the third hit
fails the level, the HUD's hit lights count them down); a booth or a pit carries an
OnPickLevelFail (the level fails at once when the load or the bike gets in).

A step builder's build(ctx, last) returns a Built: the children of each mission step it
needs (one, or one per part for the assembly, whose parts move the mission on as they
snap), the objects kept for the whole level (the assembly rig, whose parts stay where they
were placed), and the player's inputs that finish it. Every mission step carries its HUD
hint (a banner under the timer) and a flashing arrow over where the player must go.

Each step plays around the level root's origin; only one step is active at a time, so
steps may share the floor. The kept assembly rig stands in its own bay (ASSEMBLY_BAY),
away from the other steps' goals.
"""
import math

import gameplay_equipment as eq
from make_menu_scenes import bike_model
from scenegen import call, comp, image, label, obj, rect

CARRIAGE = 0.08      # crane carriage, units a frame (ySpeedMAgnet 4 x 0.02)
BRIDGE = 0.65 * 0.02  # crane bridge under CeilingCraneController
BRIDGE_RB = 0.02     # under CeilingCraneControllerRB (ySpeed 1)
WALK = 0.1           # worker, units a frame (moveSpeed 6)
ARM_SPEED = 25       # ySpeed of the arm: 0.5 degrees a frame
CAMERA = 1
CUT_CAMERA = 2
ASSEMBLY_BAY = (15.0, 0.0, -3.0)
ASSEMBLY_SCALE = 1.6
RIDE_SCALE = 1.25
PARTS_LAYER = 8


# ---- small pieces ----

def mesh(name, shape, material, position=(0, 0, 0), scale=(1, 1, 1), rotation=None):
    return eq.mesh(name, shape, material, position, scale, rotation)


def camera(name, position, target, depth=CAMERA, fov=50, main=False, oid=None, active=True,
           components=()):
    return obj(name, [comp("Camera", fieldOfView=fov, depth=depth)] + list(components),
               position=position, rotation=eq.look_rotation(position, target),
               tag="MainCamera" if main else None, oid=oid, active=active)


def arrow(position, name="Arrow"):
    """The flashing arrow over where the player must go: a shaft and a chevron pointing
    down, turning slowly so that it reads from every camera."""
    x, y, z = position
    return obj(name, [comp("flasher", speed=1.5)], [
        obj("Spin", [comp("RotateBehaviour", RotationAmount=[0, 60, 0])], [
            mesh("Shaft", "box", "Assembly_Marker", (0, 0.75, 0), (0.18, 0.9, 0.18)),
            mesh("Left", "box", "Assembly_Marker", (-0.17, 0.2, 0), (0.18, 0.62, 0.18), (0, 0, 45)),
            mesh("Right", "box", "Assembly_Marker", (0.17, 0.2, 0), (0.18, 0.62, 0.18), (0, 0, -45)),
        ]),
    ], position=(x, y, z))


def hint(text):
    """The step's HUD hint: a banner at the bottom, between the thumbs' controls and below
    the dialogs' buttons."""
    return obj("Hint", [comp("Canvas", referenceResolution=[1920, 1080], scaleMode="fit", sortOrder=-1)], [
        obj("Banner", [rect((0.5, 0), (0, 62), (860, 84)), image((0.08, 0.1, 0.16, 0.72),
                                                                 raycast=False)],
            [obj("Text", [rect(size=(840, 84)), label(text, 36)])]),
    ])


def hud(op):
    """Chooses the HUD group when the step starts."""
    return obj("Controls", [comp("EnableEvents", onEnabled=[call(op)])])


def crate_stack(name, position, size, tags):
    """Stacked crates in the way: each brush of a carried load or the worker is a hit."""
    w, d = size
    return obj(name, [comp("BoxCollider", center=[0, 0.9, 0], size=[w, 1.8, d], isTrigger=True),
                      comp("HazardZone", Tags=list(tags))], [
        mesh("CrateA", "box", "Equip_Crate", (0, 0.4, 0), (w * 0.9, 0.8, d * 0.9)),
        mesh("CrateB", "box", "Equip_Crate", (0.1, 1.1, -0.05), (w * 0.7, 0.6, d * 0.7)),
        mesh("Stripe", "box", "Level_Hazard", (0, 0.82, 0), (w * 0.92, 0.06, d * 0.92)),
    ], position=position)


def oil_spill(name, position, size, tags):
    w, d = size
    return obj(name, [comp("BoxCollider", center=[0, 0.6, 0], size=[w, 1.2, d], isTrigger=True),
                      comp("HazardZone", Tags=list(tags))], [
        mesh("Oil", "cylinder", "Level_Oil", (0, 0.02, 0), (w, 0.02, d)),
        mesh("Sign", "box", "Level_Hazard", (w / 2, 0.5, 0), (0.1, 1.0, 0.1)),
        mesh("Board", "box", "Equip_SafetyYellow", (w / 2, 1.05, 0), (0.5, 0.4, 0.05)),
    ], position=position)


def cone(name, position, tags):
    return obj(name, [comp("BoxCollider", center=[0, 0.5, 0], size=[0.8, 1.0, 0.8], isTrigger=True),
                      comp("HazardZone", Tags=list(tags))], [
        mesh("Cone", "cylinder", "Level_Hazard", (0, 0.35, 0), (0.5, 0.35, 0.5)),
        mesh("Band", "cylinder", "Equip_Lane", (0, 0.45, 0), (0.42, 0.06, 0.42)),
        mesh("Foot", "box", "Equip_Black", (0, 0.03, 0), (0.7, 0.06, 0.7)),
    ], position=position)


def fail_box(name, position, size, material="Equip_Station"):
    """A booth or a pit: the load or the bike inside fails the level at once."""
    w, d = size
    return obj(name, [comp("BoxCollider", center=[0, 1.2, 0], size=[w, 2.4, d], isTrigger=True),
                      comp("OnPickLevelFail")], [
        mesh("Cabin", "box", material, (0, 1.1, 0), (w * 0.9, 2.2, d * 0.9)),
        mesh("Stripe", "box", "Level_Hazard", (0, 2.25, 0), (w * 0.95, 0.1, d * 0.95)),
    ], position=position)


def gap(a, b):
    """Clearance between two floor boxes (cx, cz, w, d); negative when they overlap."""
    return max(abs(a[0] - b[0]) - (a[2] + b[2]) / 2, abs(a[1] - b[1]) - (a[3] + b[3]) / 2)


def swept(p0, p1, w, d):
    """The floor box a w x d thing covers moving straight from p0 to p1."""
    (x0, z0), (x1, z1) = p0, p1
    return ((x0 + x1) / 2, (z0 + z1) / 2, abs(x1 - x0) + w, abs(z1 - z0) + d)


def check_clear(what, path, w, d, hazards, margin):
    for p0, p1 in zip(path, path[1:]):
        for h in hazards:
            if gap(swept(p0, p1, w, d), h) < margin:
                raise ValueError(f"{what}: the way {p0} -> {p1} comes within {margin} m of {h}")


def route(start, goal, size, hazards, margin, bounds, cell=0.25, turn=1.5):
    """The shortest way of axis-aligned legs (few turns) from start to goal for a w x d
    thing that keeps `margin` clear of every hazard box (cx, cz, w, d), within bounds
    (x0, x1, z0, z1). Returns the corner points, start and goal included."""
    import heapq
    w, d = size
    (x0, x1, z0, z1) = bounds

    def at(i, j):
        return (start[0] + i * cell, start[1] + j * cell)

    def free(p):
        x, z = p
        if not (x0 <= x <= x1 and z0 <= z <= z1):
            return False
        return all(gap((x, z, w, d), h) >= margin for h in hazards)

    gi, gj = round((goal[0] - start[0]) / cell), round((goal[1] - start[1]) / cell)
    steps = [(1, 0), (-1, 0), (0, 1), (0, -1)]
    best = {(0, 0, None): 0.0}
    queue = [(0.0, 0, 0, None, ((0, 0),))]
    while queue:
        cost, i, j, heading, trail = heapq.heappop(queue)
        if (i, j) == (gi, gj):
            corners = [start]
            for a, b, c in zip(trail, trail[1:], trail[2:]):
                if (b[0] - a[0], b[1] - a[1]) != (c[0] - b[0], c[1] - b[1]):
                    corners.append(at(*b))
            corners.append(goal)
            return tidy(corners)
        if cost > best.get((i, j, heading), 1e9):
            continue
        for step in steps:
            ni, nj = i + step[0], j + step[1]
            if not free(at(ni, nj)):
                continue
            c = cost + cell + (turn if heading not in (None, step) else 0)
            if c < best.get((ni, nj, step), 1e9):
                best[(ni, nj, step)] = c
                heapq.heappush(queue, (c, ni, nj, step, trail + ((ni, nj),)))
    raise ValueError(f"no way from {start} to {goal} clear of {hazards}")


def tidy(points):
    """Axis-aligned corners: a last leg that ends off the grid is split, x then z."""
    out = [points[0]]
    for x, z in points[1:]:
        px, pz = out[-1]
        if abs(x - px) > 1e-6 and abs(z - pz) > 1e-6:
            out.append((x, pz))
        out.append((x, z))
    return [(round(x, 3), round(z, 3)) for x, z in out]


def axis(name, value, frames):
    return [f"axis {name} {value}", f"frames {frames}", f"axis {name} 0"] if frames else []


def frames_for(distance, speed):
    return int(round(abs(distance) / speed))


class Built:
    def __init__(self, missions, play, keep=(), done=None):
        self.missions = missions    # children of each mission step
        self.play = play            # the inputs that finish the step
        self.keep = list(keep)      # objects kept for the whole level
        self.done = done or []      # what stays to see after it (for a cut-scene)


class Step:
    kind = ""
    hazards = ()

    def describe(self):
        return self.kind

    def hazard_note(self):
        return ""

    def measures(self):
        """What a later line asks more of: name -> (value, unit, more is harder)."""
        return {}


def harder(step, before):
    """The measures in which `step` asks more than `before`, in words."""
    out = []
    now, was = step.measures(), before.measures()
    for name, (value, unit, more) in now.items():
        old = was.get(name, (value,))[0]
        if (value > old + 1e-6) if more else (value < old - 1e-6):
            out.append(f"{name} {value:g}{unit} (was {old:g}{unit})")
    return out


# ---- the crane ----

class Crane(Step):
    """Carry a load with the ceiling crane: `start` and `zone` are (x, z) on the floor, the
    hook starting over (0, 0); after the pick the hook goes through `route` (axis-aligned
    legs) to the zone. `hits` are crate stacks (x, z, w, d) that count hits, `booth` an
    (x, z) cabin that fails the level at once."""
    kind = "crane"

    def __init__(self, load="frame", start=(0, -6), zone=(2, 6), size=3.0, route=(), hits=(),
                 booth=None, rb=False):
        self.load, self.start, self.zone, self.size = load, start, zone, size
        self.route, self.hits, self.booth, self.rb = list(route), list(hits), booth, rb
        self.hazards = self.hits + ([self.booth] if booth else [])

    def describe(self):
        what = {"frame": "the bike frame", "engine": "the engine", "crate": "the parts crate"}
        distance = abs(self.zone[1] - self.start[1]) + abs(self.zone[0] - self.start[0])
        return f"crane {what[self.load]} {distance:.0f} m onto the {self.size:.1f} m zone"

    def hazard_note(self):
        notes = []
        if self.hits:
            notes.append(f"{len(self.hits)} crate stack{'s' if len(self.hits) > 1 else ''} in the way (hits)")
        if self.booth:
            notes.append("a booth the load must not touch (fails)")
        return ", ".join(notes)

    def measures(self):
        d = abs(self.zone[1] - self.start[1]) + abs(self.zone[0] - self.start[0])
        return {"crane carry": (round(d, 1), " m", True), "drop zone": (round(self.size, 1), " m", False)}

    def load_object(self, ctx, position):
        if self.load == "engine":
            return eq.engine_block("Engine", ctx.id("engine"), position)
        if self.load == "crate":
            return eq.parts_crate("PartsCrate", ctx.id("crate"), position)
        return eq.bike_frame("BikeFrame", ctx.id("frame"), position)

    def build(self, ctx, last):
        assert not last, "a crane step hands over to the next step when it drops"
        sx, sz = self.start
        zx, zz = self.zone
        load = self.load_object(ctx, (sx, 0, sz))
        zone = eq.drop_zone("DropZone", (zx, 0, zz), (self.size, 4.0, self.size))
        objs = [eq.crane(ctx, (0, 0, 0), rail_limits=(-4, 4), magnet_limits=(-10, 10),
                         physics_body=self.rb),
                load, zone, eq.assembly_line((zx, 0, zz), self.size + 1),
                mesh("Rack", "box", "Equip_Steel", (sx, 0.02, sz), (2.4, 0.04, 1.6)),
                arrow((sx, 3.2, sz), "PickArrow"), arrow((zx, 3.2, zz), "DropArrow"),
                hud("CeilingCraneControlsStatus"),
                hint("Crane: pick the load, drop it on green")]
        for i, (x, z, w, d) in enumerate(self.hits):
            objs.append(crate_stack(f"Crates{i}", (x, 0, z), (w, d), ["Pick"]))
        if self.booth:
            objs.append(fail_box("Booth", (self.booth[0], 0, self.booth[1]), (2, 2)))
        # Behind the near runway and under it, so that the crane's steel never fills the view.
        cx = (sx + zx) / 2
        objs.append(camera("LevelCamera", (cx, 7.2, -21), (cx, 0, 1.5)))
        bridge = BRIDGE_RB if self.rb else BRIDGE
        play = []
        hook = [0.0, 0.0]

        def go(x, z):
            out = axis("Vertical", 1 if z > hook[1] else -1, frames_for(z - hook[1], CARRIAGE))
            out += axis("Horizontal", 1 if x > hook[0] else -1, frames_for(x - hook[0], bridge))
            hook[:] = [x, z]
            return out

        def go_z_first(points):
            out = []
            for x, z in points:
                if abs(x - hook[0]) > 1e-6 and abs(z - hook[1]) > 1e-6:
                    out += go(hook[0], z) + go(x, z)
                else:
                    out += go(x, z)
            return out
        play += go_z_first([(sx, sz)])
        play += ["frames 2", "expect-active gameManager.PickBtn_CC true",
                 "click /Canvas/CielingCrane_hud/Pick"]
        w, d = LOAD_SIZE[self.load]
        carried = self.route or route(
            (sx, sz), (zx, zz), (w, d),
            [tuple(h) for h in self.hits] +
            ([(self.booth[0], self.booth[1], 3.0, 3.0)] if self.booth else []),
            0.5, (-4, 4, -9.5, 9.5))
        for x, z in carried[1:]:
            play += go(x, z)
        check_clear("crane", carried, w, d, [tuple(h) for h in self.hits], 0.4)
        if self.booth:
            check_clear("crane", carried, w, d, [(self.booth[0], self.booth[1], 2, 2)], 0.8)
        play += ["frames 2", "expect-active gameManager.DropBtn_CC true",
                 "click /Canvas/CielingCrane_hud/Drop", "seconds 1.2"]
        done = [self.load_object(ctx.sub("placed"), (zx, 0, zz)),
                eq.assembly_line((zx, 0, zz), self.size + 1)]
        for piece in done[:1]:
            piece.pop("tag", None)
            piece["components"] = [c for c in piece["components"]
                                   if c["type"] not in ("BoxCollider", "PhysicsBody")]
        return Built([objs], play, done=done)


LOAD_SIZE = {"frame": (1.9, 0.9), "engine": (1.4, 1.2), "crate": (1.6, 1.2)}


# ---- the robotic arm ----

class Arm(Step):
    """Turn the arm's main joint to `angles[0]` and its high joint to `angles[1]` (degrees),
    where the station of `size` waits for the part in its jaws."""
    kind = "arm"

    def __init__(self, base=(-2, -3), angles=(48, 36), size=2.2, speed=ARM_SPEED):
        self.base, self.angles, self.size, self.speed = base, angles, size, speed

    def describe(self):
        return f"swing the robotic arm ({self.angles[0]:.0f}°, {self.angles[1]:.0f}°) onto the " \
               f"{self.size:.1f} m station"

    def measures(self):
        return {"arm station": (round(self.size, 2), " m", False)}

    def build(self, ctx, last):
        base = (self.base[0], 0, self.base[1])
        tip = eq.arm_tip(self.angles, base)
        tag = "Complete" if last else "Drop"
        station = obj("Station", [comp("BoxCollider", size=[self.size, 1.6, self.size],
                                       isTrigger=True), comp("CheckTriggers")],
                      [mesh("Table", "box", "Equip_Station", (0, -0.8, 0),
                            (self.size, 0.8, self.size)),
                       mesh("Mark", "box", "Equip_Zone", (0, -0.39, 0),
                            (self.size * 0.8, 0.02, self.size * 0.8))],
                      position=tip)
        objs = [eq.robotic_arm(ctx, base, self.speed, hub_tag=tag), station,
                arrow((tip[0], tip[1] + 2.0, tip[2])), hud("CeilingCraneControlsStatus"),
                hint("Arm: set the hub on the blue station"),
                camera("LevelCamera", (base[0] + 1, 9, base[2] - 9),
                       (base[0] + 2.5, 1, base[2] + 3))]
        step = self.speed * 0.02
        a, b = self.angles
        play = axis("Vertical", 1 if a > 0 else -1, frames_for(a, step))
        play += axis("Horizontal", 1 if b > 0 else -1, frames_for(b, step))
        if not last:
            play += ["seconds 1.6"]
        done = [obj("PlacedHub", [], [mesh("Rim", "cylinder", "Equip_Steel", (0, 0, 0),
                                           (0.6, 0.12, 0.6), (0, 0, 90))], position=tip),
                mesh("Table", "box", "Equip_Station", (tip[0], tip[1] - 0.8, tip[2]),
                     (self.size, 0.8, self.size))]
        return Built([objs], play, done=done)


# ---- the trolley ----

class Trolley(Step):
    """Push the trolley along `points` (x, z) in `duration` seconds held, under `gates`
    arches, into the dock at the end."""
    kind = "trolley"

    def __init__(self, points=((-12, -4), (-2, -4), (8, -4)), duration=8.0, gates=1):
        self.points, self.duration, self.gates = [tuple(p) for p in points], duration, gates

    def length(self):
        return sum(math.dist(a, b) for a, b in zip(self.points, self.points[1:]))

    def describe(self):
        bends = len(self.points) - 2
        return f"push the trolley {self.length():.0f} m" + \
            (f" round {bends} bend{'s' if bends > 1 else ''}" if bends > 1 else "") + \
            f" under {self.gates} gate{'s' if self.gates > 1 else ''} into the dock"

    def measures(self):
        return {"push": (round(self.length()), " m", True),
                "bends": (len(self.points) - 2, "", True), "gates": (self.gates, "", True)}

    def build(self, ctx, last):
        pts = [(x, 0, z) for x, z in self.points]
        (ax, _, az), (bx, _, bz) = pts[-2], pts[-1]
        n = math.hypot(bx - ax, bz - az)
        dx, dz = (bx - ax) / n, (bz - az) / n
        dock_at = (bx + dx * 1.4, 1, bz + dz * 1.4)
        dock = obj("Dock", [comp("BoxCollider", size=[2.4, 2, 2.4], isTrigger=True),
                            comp("CheckTriggers")],
                   [mesh("Bay", "box", "Equip_Zone", (0, -0.98, 0), (2.6, 0.02, 2.6))],
                   position=dock_at)
        objs = [eq.trolley(ctx, pts, self.duration, gate_tag=False,
                           cargo_tag="Complete" if last else "Drop"),
                dock, arrow((dock_at[0], 3.4, dock_at[2])), hud("TrolliControlsStatus"),
                push_button(),
                hint("Hold Push to roll the trolley to the dock")]
        # Gates stand over the path at even spacing along its length.
        total = self.length()
        for g in range(self.gates):
            at = total * (g + 1) / (self.gates + 1)
            x, z, heading = point_along(self.points, at)
            objs.append(gate_arch(f"Gate{g}", (x, 0, z), heading))
        xs = [p[0] for p in self.points]
        zs = [p[1] for p in self.points]
        cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
        span = max(max(xs) - min(xs), (max(zs) - min(zs)) * 1.8, 10)
        objs.append(camera("LevelCamera", (cx, 4 + span * 0.45, cz - 4 - span * 0.7), (cx, 0, cz)))
        push = f"{ctx.path}/PushCanvas/Push"
        play = [f"press {push}", f"seconds {self.duration + 0.2:g}", f"release {push}"]
        if not last:
            play += ["seconds 1.6"]
        done = [mesh("Bay", "box", "Equip_Zone", (dock_at[0], 0.02, dock_at[2]), (2.6, 0.02, 2.6)),
                mesh("CrateA", "box", "Equip_Crate", (dock_at[0], 0.35, dock_at[2]), (0.9, 0.6, 0.7))]
        return Built([objs], play, done=done)


def push_button():
    """The trolley's hold button, with the trolley in its step: the trolley group of the HUD
    stays empty, so that choosing it is choosing the common HUD alone."""
    return obj("PushCanvas", [comp("Canvas", referenceResolution=[1920, 1080], scaleMode="fit", sortOrder=-1)], [
        obj("Push", [rect((1, 0), (-200, 180), (260, 260)), image((0.2, 0.6, 0.9, 1)),
                     comp("PointerEvents", onPress=[call("TrolliRace", True)],
                          onRelease=[call("TrolliRace", False)])],
            [obj("Label", [rect(size=(260, 260)), label("Push", 44)])]),
    ])


def point_along(points, at):
    for a, b in zip(points, points[1:]):
        d = math.dist(a, b)
        if at <= d:
            t = at / d
            return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t,
                    math.degrees(math.atan2(b[0] - a[0], b[1] - a[1])))
        at -= d
    a, b = points[-2], points[-1]
    return b[0], b[1], math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))


def gate_arch(name, position, heading):
    return obj(name, [], [
        mesh("PostL", "box", "Equip_SafetyYellow", (-1.5, 1.3, 0), (0.25, 2.6, 0.25)),
        mesh("PostR", "box", "Equip_SafetyYellow", (1.5, 1.3, 0), (0.25, 2.6, 0.25)),
        mesh("Beam", "box", "Equip_Black", (0, 2.65, 0), (3.3, 0.25, 0.3)),
        obj("Lamp", [comp("MeshRenderer", mesh="sphere", material="Hall_Beacon"),
                     comp("flasher", speed=2)], position=(0, 2.95, 0), scale=(0.3, 0.3, 0.3)),
    ], position=position, rotation=(0, heading, 0))


# ---- the worker ----

class Walk(Step):
    """Walk the worker from `start` to the `goal` zone (x, z) by `legs` of (key, metres);
    `step3` is the low "Step3" step, `ramp` an (x, z, length) gentle ramp up to a platform,
    `wall` an (x, z) steep "Wall" slab, `spills` (x, z, w, d) oil spills that count hits."""
    kind = "walk"

    def __init__(self, start=(-12, 6), goal=(11, 6), step3=(-5, 6), wall=None, spills=(),
                 ramp=None, goal_name="the exit", hands_over="Drop"):
        self.start, self.goal, self.hands_over = start, goal, hands_over
        self.step3, self.wall, self.spills, self.ramp = step3, wall, list(spills), ramp
        self.goal_name = goal_name
        self.hazards = self.spills

    def path(self):
        """The worker's way: round the spills and the wall; up a ramp along +x."""
        blocked = [tuple(h) for h in self.spills]
        if self.wall:
            blocked.append((self.wall[0], self.wall[1], 3.6, 3.2))
        goal = self.goal
        if self.ramp:
            x, z, length = self.ramp
            foot = (x - length / 2 - 0.6, z)
            blocked.append(((x - length / 2 + self.goal[0] + 2) / 2 + 0.25, z,
                            self.goal[0] + 2 - (x - length / 2) - 0.5, 3.6))
            goal = foot
        way = route(self.start, goal, (0.7, 0.7), blocked, 0.5, (-14, 14, -2, 11.5))
        if self.ramp:
            way.append(self.goal)
        return way

    def distance(self):
        way = self.path()
        return sum(math.dist(a, b) for a, b in zip(way, way[1:]))

    def describe(self):
        over = ["the step"] + (["up the ramp"] if self.ramp else []) + \
            (["past the wall"] if self.wall else [])
        return f"walk the worker {self.distance():.0f} m over {', '.join(over)} to {self.goal_name}"

    def measures(self):
        return {"walk": (round(self.distance()), " m", True)}

    def hazard_note(self):
        n = len(self.spills)
        return f"{n} oil spill{'s' if n > 1 else ''} on the way (hits)" if n else ""

    def build(self, ctx, last):
        # "Drop" shows the done picture and moves on 1.5 s later; "Drive" only fades, and
        # moves on after 1 s.
        tag = "Complete" if last else self.hands_over
        gx, gz = self.goal
        gy = self.ramp_height() if self.ramp else 0
        goal = obj("Goal", [comp("BoxCollider", size=[2.4, 3, 2.4], isTrigger=True),
                            comp("CheckTriggers")],
                   [mesh("Door", "box", "Equip_Zone", (0, -1.48, 0), (2.4, 0.02, 2.4))],
                   position=(gx, gy + 1.5, gz))
        worker = eq.walking_worker(ctx, (self.start[0], 0.02, self.start[1]), tag=tag)
        # What the worker walks to, behind its pad: a cabinet with a lamp over it.
        prop = obj("GoalProp", [], [
            mesh("Cabinet", "box", "Equip_Station", (0, 1.0, 0), (1.4, 2.0, 0.5)),
            mesh("Door", "box", "Equip_Steel", (0, 1.0, -0.26), (1.2, 1.8, 0.02)),
            obj("Lamp", [comp("MeshRenderer", mesh="sphere", material="Hall_Beacon"),
                         comp("flasher", speed=1.0)], position=(0, 2.2, 0),
                scale=(0.25, 0.25, 0.25)),
        ], position=(gx, gy, gz + 1.7))
        objs = [obj("WorkerRig", [], [worker, eq.walk_controls(ctx)]), goal, prop,
                arrow((gx, gy + 2.6, gz)), hud("TrolliControlsStatus"),
                hint(f"Walk to {self.goal_name}")]
        sx, sz = self.step3
        objs.append(obj("Step3", [comp("BoxCollider", size=[2, 0.25, 3]),
                                  comp("MeshRenderer", mesh="box", material="Equip_Heal")],
                        position=(sx, 0.125, sz), tag="Wall"))
        if self.wall:
            wx, wz = self.wall
            # Steeper than the worker's slope limit: it slides back down when it climbs.
            objs.append(obj("Wall", [comp("BoxCollider", size=[6, 0.3, 3])],
                            [mesh("Slab", "box", "Equip_SafetyYellow", (0, 0, 0), (6, 0.3, 3))],
                            position=(wx, 2.1, wz), rotation=(0, 0, 55), tag="Wall"))
        if self.ramp:
            objs += self.ramp_objects()
        for i, (x, z, w, d) in enumerate(self.spills):
            objs.append(oil_spill(f"Spill{i}", (x, 0, z), (w, d), [tag]))
        xs = [self.start[0], gx] + [s[0] for s in self.spills]
        zs = [self.start[1], gz] + [s[1] for s in self.spills]
        cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
        span = max(max(xs) - min(xs), (max(zs) - min(zs)) * 1.8, 10)
        objs.append(camera("LevelCamera", (cx, 5 + span * 0.45, cz - 5 - span * 0.65), (cx, 0, cz)))
        play, path, legs = [], [self.start], []
        for a, b in zip(self.path(), self.path()[1:]):
            dx, dz = b[0] - a[0], b[1] - a[1]
            key = ("Right" if dx > 0 else "Left") if abs(dx) > 1e-6 else ("Up" if dz > 0 else "Down")
            if legs and legs[-1][0] == key:
                legs[-1] = (key, legs[-1][1] + abs(dx or dz))
            else:
                legs.append((key, abs(dx or dz)))
        moves = {"Right": (1, 0), "Left": (-1, 0), "Up": (0, 1), "Down": (0, -1)}
        for key, metres in legs:
            n = frames_for(metres, WALK)
            play += [f"key-down {key}", f"frames {n}", f"key-up {key}"]
            (x, z), (ux, uz) = path[-1], moves[key]
            path.append((x + ux * n * WALK, z + uz * n * WALK))
        check_clear("walk", path, 0.7, 0.7, [tuple(h) for h in self.spills], 0.5)
        end = path[-1]
        if abs(end[0] - gx) > 0.8 or abs(end[1] - gz) > 0.8:
            raise ValueError(f"walk: ends at {end}, not in the goal at {self.goal}")
        if not last:
            play += ["seconds 1.6"]
        return Built([objs], play)

    def ramp_height(self):
        return 0.8

    def ramp_objects(self):
        """A gentle ramp rising along +x to a platform that holds the goal."""
        x, z, length = self.ramp
        h = self.ramp_height()
        angle = math.degrees(math.atan2(h, length))
        slope = math.hypot(length, h)
        gx, gz = self.goal
        plat_x0 = x + length / 2
        plat_len = gx - plat_x0 + 2.0
        return [
            obj("Ramp", [comp("BoxCollider", size=[slope, 0.2, 3])],
                [mesh("Slab", "box", "Equip_SafetyYellow", (0, 0, 0), (slope, 0.2, 3))],
                position=(x, h / 2 - 0.1 * math.cos(math.radians(angle)), z),
                rotation=(0, 0, angle), tag="Wall"),
            obj("Platform", [comp("BoxCollider", size=[plat_len, h, 3.4])],
                [mesh("Deck", "box", "Equip_Steel", (0, 0, 0), (plat_len, h, 3.4))],
                position=(plat_x0 + plat_len / 2, h / 2, z)),
        ]


# ---- the bike: the store's model, taken apart ----

DETACHABLE = [  # per line, in assembly order
    ["RearWheel", "FrontWheel", "Tank", "Seat", "Bars", "Fork"],
    ["RearWheel", "FrontWheel", "Tail", "Screen", "Exhaust", "Fairing"],
    ["RearWheel", "FrontWheel", "Seat", "PannierL", "TopBox", "Screen", "PannierR"],
    ["RearWheel", "FrontWheel", "Tank", "Seat", "FrontFender", "Number", "Bars"],
    ["RearWheel", "FrontWheel", "Tank", "Seat", "Sissy", "ApeBars", "Fork"],
]
BIKE_NAMES = ["roadster", "sport bike", "tourer", "dirt bike", "chopper"]


def scaled(o, s):
    """A copy of a model piece with its positions and mesh sizes times s."""
    c = dict(o)
    if "position" in c:
        c["position"] = [v * s for v in c["position"]]
    if any(k["type"] == "MeshRenderer" for k in c.get("components", ())):
        c["scale"] = [v * s for v in c.get("scale", [1, 1, 1])]
    if "children" in c:
        c["children"] = [scaled(ch, s) for ch in c["children"]]
    return c


def bike_parts(line, s):
    """The line's bike as the store shows it, scaled by s: (name, piece) in model order."""
    model = bike_model(line, (0, 0, 0))
    return [(p["name"], scaled(p, s)) for p in model["children"]]


def piece_size(piece):
    """A box about the piece for its collider, at least 0.5 each way so a thumb finds it."""
    if "children" in piece:  # a wheel: its tyre
        sc = piece["children"][0]["scale"]
        return [max(sc[0], 0.5), max(sc[2], 0.5), 0.5]
    sc = piece.get("scale", [1, 1, 1])
    rot = piece.get("rotation", [0, 0, 0])
    if abs(rot[0]) > 45:  # a bar turned across the bike
        return [max(sc[0], 0.5), max(sc[2], 0.5), max(sc[1], 0.5)]
    w, h = sc[0], sc[1]
    if abs(rot[2]) > 45:
        w, h = h, w
    return [max(w, 0.5), max(h, 0.5), max(sc[2], 0.5)]


def finished_bike(line, s, name="Bike", position=(0, 0, 0), rotation=None, oid=None):
    return obj(name, [], [piece for _, piece in bike_parts(line, s)], position=position,
               rotation=rotation, oid=oid)


# ---- the assembly ----

BOARD = [(-4.4, 3.6), (4.4, 3.6), (-4.4, 2.5), (4.4, 2.5), (-4.4, 1.4), (4.4, 1.4), (0, 4.3)]
EYE = (0, 1.8, -7.5)
STAND_Y = 0.3
class Assembly(Step):
    """Drag `parts` parts of the line's bike from the board onto its frame."""
    kind = "assembly"

    def __init__(self, parts=3):
        self.parts = parts

    def describe(self):
        return f"assemble {self.parts} parts of the {{bike}} by dragging them onto the frame"

    def measures(self):
        return {"parts": (self.parts, "", True)}

    def layout(self, line):
        names = DETACHABLE[line][:self.parts]
        pieces = dict(bike_parts(line, ASSEMBLY_SCALE))
        out = []
        for i, name in enumerate(names):
            piece = pieces[name]
            px, py, pz = piece["position"]
            out.append((name, piece, (px, py + STAND_Y, pz), BOARD[i]))
        return out

    def build(self, ctx, last):
        assert not last, "the last part hands over to the next step"
        line = ctx.line
        layout = self.layout(line)
        detached = {name for name, _, _, _ in layout}
        parts, slots = [], []
        for i, (name, piece, (sx, sy, sz), (bx, by)) in enumerate(layout):
            model = dict(piece)
            model["position"] = [0, 0, 0]
            size = piece_size(piece)
            tilt = (-1) ** i * 12
            model = with_layer(model, PARTS_LAYER)
            parts.append(obj(name, [comp("BoxCollider", size=size),
                                    comp("PhysicsBody", kinematic=True, useGravity=False),
                                    comp("DropCollisionDetection")],
                             [model], position=(bx, by, 0), rotation=(0, 0, tilt),
                             layer=PARTS_LAYER, tag="DragDrop" if i == 0 else None))
            slots.append(obj(f"{name}Slot", [comp("BoxCollider", size=[0.5, 0.5, 2.0],
                                                  isTrigger=True)],
                             [mesh("Ghost", "sphere", "Assembly_Ghost", (0, 0, 0),
                                   (0.35, 0.35, 0.35))],
                             position=(sx, sy, sz), tag="Drop" if i == 0 else None))
        frame = obj("Frame", [], [p for n, p in bike_parts(line, ASSEMBLY_SCALE)
                                  if n not in detached], position=(0, STAND_Y, 0),
                    oid=ctx.id("frame"))
        board = obj("Board", [], [
            mesh("Panel", "box", "Assembly_Board", (0, 2.6, 1.2), (12.5, 4.4, 0.1)),
            mesh("Rail", "box", "Assembly_Stand", (0, 4.85, 1.1), (12.5, 0.1, 0.15)),
        ])
        stand = obj("Stand", [], [
            mesh("Base", "box", "Assembly_Stand", (0, 0.05, 0), (3.6, 0.1, 1.4)),
            mesh("Post", "box", "Assembly_Stand", (0, 0.2, 0), (0.2, 0.3, 0.2)),
        ])
        rig = obj("Assembly", [], [
            stand, frame, board,
            obj("Parts", [comp("DragAbles")], [obj("Drags", [], parts), obj("Drops", [], slots)]),
            obj("DragInput", [comp("GameobjectDragAndDrop")]),
        ], position=ASSEMBLY_BAY)
        bx, by, bz = ASSEMBLY_BAY
        missions = []
        play = ["frames 2"]
        for i, (name, piece, (sx, sy, sz), (px, py)) in enumerate(layout):
            eye = (bx + EYE[0], by + EYE[1], bz + EYE[2])
            missions.append([
                camera("AssemblyCam", eye, (bx, by + EYE[1], bz), main=True),
                arrow((bx + sx, by + sy + 0.9, bz + sz - 0.3), "SlotArrow"),
                hud("TrolliControlsStatus"),
                hint(f"Drag the {label_of(name)} to its slot ({i + 1}/{len(layout)})"),
            ])
            # Pressed where the assembly camera shows the part, let go where it shows the
            # slot: the same on every screen size.
            parts_path = f"{ctx.path.rsplit('/', 1)[0]}/Equipment/Assembly/Parts"
            play += [f"pointer-down-on {parts_path}/Drags/{name}", "frames 1",
                     f"pointer-move-on {parts_path}/Drops/{name}Slot", "frames 3",
                     f"pointer-up-on {parts_path}/Drops/{name}Slot", "seconds 2.6"]
        done = [finished_bike(line, ASSEMBLY_SCALE, "Assembled", (bx, by + STAND_Y, bz)),
                obj("Stand", [], stand["children"], position=ASSEMBLY_BAY)]
        return Built(missions, play, keep=[rig], done=done)


def label_of(name):
    words = {"RearWheel": "rear wheel", "FrontWheel": "front wheel", "PannierL": "left pannier",
             "PannierR": "right pannier", "TopBox": "top box", "FrontFender": "front fender",
             "Number": "number board", "ApeBars": "ape bars", "Sissy": "sissy bar",
             "Bars": "handlebars"}
    return words.get(name, name.lower())


def with_layer(o, layer):
    c = dict(o)
    c["layer"] = layer
    if "children" in c:
        c["children"] = [with_layer(ch, layer) for ch in c["children"]]
    return c


# ---- the ride ----

class Ride(Step):
    """Ride the finished bike `length` metres down the lane to its parking spot; `cones`
    line the lane (hits), `pit` puts an open pit beside it (fails)."""
    kind = "ride"

    def __init__(self, length=14, z=-8, cones=0, pit=False):
        self.length, self.z, self.cones, self.pit = length, z, cones, pit
        self.hazards = [None] * (cones + (1 if pit else 0))

    def describe(self):
        return f"ride the {{bike}} {self.length:.0f} m to its parking spot"

    def measures(self):
        return {"ride": (self.length, " m", True)}

    def hazard_note(self):
        notes = []
        if self.cones:
            notes.append(f"{self.cones} cones along the lane (hits)")
        if self.pit:
            notes.append("an open pit beside it (fails)")
        return ", ".join(notes)

    def build(self, ctx, last):
        assert last, "the ride ends the level"
        z = self.z
        x0 = -self.length / 2 - 2
        x1 = x0 + self.length
        key = ctx.key
        effect = f"parkedFx{key}"
        bike = obj("RideBike", [comp("CapsuleController", center=[0, 1, 0], radius=0.5, height=2),
                                comp("LevelMotorbike", effect=f"#{effect}")],
                   [finished_bike(ctx.line, RIDE_SCALE, "Model", rotation=(0, -90, 0)),
                    obj("ParkedFX", [comp("Light", type=1, color=[0.4, 1, 0.5], intensity=2,
                                          range=5)], position=(0, 2, 0), active=False,
                        oid=effect)],
                   position=(x0, 0.05, z), rotation=(0, 90, 0), tag="Body", oid=ctx.id("rideBike"))
        spot = obj("ParkSpot", [comp("BoxCollider", size=[3, 3, 4], isTrigger=True)],
                   [mesh("Bay", "box", "Equip_Zone", (0, -1.48, 0), (3, 0.02, 4)),
                    mesh("LineL", "box", "Equip_Lane", (0, -1.47, -2), (3, 0.02, 0.12)),
                    mesh("LineR", "box", "Equip_Lane", (0, -1.47, 2), (3, 0.02, 0.12))],
                   position=(x1, 1.5, z), tag="Complete")
        floor = obj("BikeFloor", [comp("BoxCollider", size=[self.length + 26, 1, 10])],
                    position=((x0 + x1) / 2, -0.5, z))
        objs = [floor, bike, spot, arrow((x1, 3.6, z)),
                hint("Ride to the green parking bay")]
        spacing = self.length / max(self.cones // 2, 1)
        for i in range(self.cones):
            side = 1 if i % 2 == 0 else -1
            cx = x0 + 3 + spacing * (i // 2) + (spacing / 2 if side < 0 else 0)
            objs.append(cone(f"Cone{i}", (min(cx, x1 - 2), 0, z + side * 2.4), ["Body"]))
        if self.pit:
            objs.append(fail_box("Pit", ((x0 + x1) / 2, -1.8, z - 4.6), (self.length * 0.6, 2.4),
                                 material="Equip_Black"))
        chase = camera("ChaseCam", (x0 - 6, 2.5, z), (x0, 1, z), oid=ctx.id("chaseCam"),
                       components=[comp("CameraFollowScript", findBikeTarget=True, distance=6,
                                        height=2.5, rotationDamping=3, heightDamping=2,
                                        changeAngle=1.0)])
        far = camera("FarChaseCam", (x0 - 12, 6, z), (x0, 1, z), oid=ctx.id("farChaseCam"),
                     active=False, components=[comp("SmoothFollowCamera",
                                                    target=f"#{ctx.id('rideBike')}",
                                                    distance=12, height=6)])
        views, view_button = view_rig(ctx, [f"#{ctx.id('chaseCam')}", f"#{ctx.id('farChaseCam')}"])
        objs += [chase, far, views, view_button]
        seconds = ride_seconds(self.length + 1)
        play = ["expect-active gameManager.Msk_hud true", "key-down Up", f"seconds {seconds:.1f}",
                "key-up Up"]
        return Built([objs], play)


def ride_seconds(distance, accel=6.0, top=12.0):
    t_top = top / accel
    d_top = 0.5 * accel * t_top ** 2
    t = math.sqrt(2 * distance / accel) if distance <= d_top else t_top + (distance - d_top) / top
    return t + 0.4


def view_rig(ctx, cameras):
    rig = ctx.id("views")
    button = obj("ViewCanvas", [comp("Canvas", referenceResolution=[1920, 1080], scaleMode="fit", sortOrder=-1)], [
        obj("View", [rect((0, 1), (140, -200), (220, 110)), image((0.2, 0.6, 0.9, 1)),
                     comp("Button", onClick=[call("changeCamera", target=f"#{rig}",
                                                  component="CameraIndexChange")])],
            [obj("Label", [rect(size=(220, 110)), label("View", 36)])]),
    ])
    return obj("Views", [comp("CameraIndexChange", cameras=cameras + ["#mainCamera"])],
               oid=rig), button


# ---- the cut-scene ----

class CutScene(Step):
    """A cut to the work just done under an orbiting camera; as the last step it ends the
    level, cutting to a wide shot on the way."""
    kind = "cut"

    def __init__(self, seconds=1.0):
        self.seconds = seconds

    def describe(self):
        return "watch the work roll out (cut-scene)"

    def build(self, ctx, last, shows=(), target=(0, 1, 0)):
        focus = obj("Focus", [], position=target, oid=ctx.id("focus"))
        tx, ty, tz = target
        orbit = obj("OrbitCam", [comp("Camera", fieldOfView=45, depth=CUT_CAMERA),
                                 comp("RG_RotateAround", target=f"#{ctx.id('focus')}",
                                      distance=7, rotationSpeed=4)],
                    position=(tx, ty + 3, tz - 7), rotation=(20, 0, 0), oid=ctx.id("orbitCam"))
        children = [focus, orbit, hint("Done! The line rolls on" if not last else
                                       "Done! The work rolls out")] + list(shows)
        comps = [comp("CutSceneDuringLevel", TimeToNextSC=2.0 if last else self.seconds)]
        if last:
            wide = camera("WideShot", (tx - 10, ty + 6, tz - 10), target, depth=CUT_CAMERA,
                          oid=ctx.id("wideShot"), active=False)
            children.append(wide)
            comps.append(comp("CameraSwitch", objects=[f"#{ctx.id('orbitCam')}",
                                                       f"#{ctx.id('wideShot')}"]))
        cut = obj("CutScene", comps, children, tag="Complete" if last else None)
        play = [] if last else [f"seconds {2 * self.seconds + 0.6:.1f}"]
        return Built([[cut]], play)
