"""Ambient life in the factory hall, the same in every level (under the root "Hall"):

  forklifts   drive closed loops of points (WayPoints) along the north and west aisles,
              their roof beacons pulsing (flasher)
  workers     patrol the storage racks on the east side with their navigation agents
              (NavWayPoints), routed round the racks, running between points
  belts       along the north wall: one scrolls its own copy of its material along the
              belt (OffsetMaterial); two share one material scrolled sideways with game
              time (OffsetMaterial1, on a "Scroller" child so that stopping the belt leaves
              it standing)
  beacons     on the north columns, pulsing red to yellow with their lights (flasher)
  fans        in the north wall, turning (RotateBehaviour); a security camera on a column
              follows the first forklift (LookAtBehaviour)

Everything stays clear of the level content in the middle of the hall (|x| < 26,
|z| < 12) and carries no colliders except the racks, which the workers walk round.
"""
from scenegen import comp, obj


def mesh(name, shape, material, position=(0, 0, 0), scale=(1, 1, 1), rotation=None):
    return obj(name, [comp("MeshRenderer", mesh=shape, material=material)], position=position,
               scale=scale, rotation=rotation)


def points(name, spots):
    return obj(name, [], [obj(f"P{i}", [], position=p) for i, p in enumerate(spots)])


def beacon(name, position, speed):
    return obj(name, [comp("MeshRenderer", mesh="sphere", material="Hall_Beacon"),
                      comp("Light", type=1, color=[1, 0.2, 0], intensity=1.5, range=5),
                      comp("flasher", speed=speed)],
               position=position, scale=(0.3, 0.3, 0.3))


def forklift(name, loop_id, start, heading, oid=None):
    return obj(name, [comp("WayPoints", wayPointsRoot=f"#{loop_id}", Stop=0.6, speed=4)], [
        mesh("Chassis", "box", "Hall_Forklift", (0, 0.45, 0), (1.2, 0.6, 2.0)),
        mesh("Cab", "box", "Equip_Black", (0, 1.25, -0.3), (1.1, 1.0, 1.0)),
        mesh("Mast", "box", "Equip_Steel", (0, 1.2, 1.05), (1.0, 2.2, 0.1)),
        mesh("Forks", "box", "Equip_Steel", (0, 0.15, 1.55), (0.8, 0.06, 1.0)),
        mesh("Pallet", "box", "Hall_Box", (0, 0.6, 1.55), (0.9, 0.8, 0.9)),
        beacon("Beacon", (0, 1.9, -0.3), 2.0),
    ], position=start, rotation=(0, heading, 0), oid=oid)


def worker(name, route, start):
    look = comp("AILook", TargetTag=["Player"])
    look["enabled"] = False  # NavWayPoints enables it once the player is approached
    return obj(name, [comp("NavAgent", speed=2.5, acceleration=8, angularSpeed=240),
                      comp("AnimationController", controller="PatrolWorker"), look,
                      comp("NavWayPoints", wayPoints=route)], [
        obj("Body", [], [
            mesh("Torso", "capsule", "Hall_Worker", (0, 0, 0), (0.5, 0.45, 0.35)),
            mesh("Head", "sphere", "Equip_Skin", (0, 0.6, 0), (0.3, 0.3, 0.3)),
            mesh("Helmet", "sphere", "Hall_Helmet", (0, 0.72, 0), (0.34, 0.18, 0.34)),
        ], position=(0, 1, 0)),
    ], position=start)


def storage(route_ids):
    racks = [obj(f"Rack{i}", [comp("BoxCollider", size=[1.2, 2.4, 5.0])], [
        mesh("Frame", "box", "Hall_Rack", (0, 0, 0), (1.2, 2.4, 5.0)),
        mesh("Boxes", "box", "Hall_Box", (0, 0.5, 0), (1.0, 0.8, 4.6)),
    ], position=(28.5, 1.2, z)) for i, z in enumerate((-12, -4, 4, 12))]
    spots = [(26.6, 0, -17), (30.6, 0, -8), (26.6, 0, 0), (30.6, 0, 8), (26.6, 0, 17)]
    routes = [points("PatrolA", spots), points("PatrolB", list(reversed(spots)))]
    for r, rid in zip(routes, route_ids):
        r["id"] = rid
        for i, p in enumerate(r["children"]):
            p["id"] = f"{rid}{i}"
    workers = [
        worker("WorkerA", [f"#{route_ids[0]}{i}" for i in range(len(spots))], (26.6, 0, -19)),
        worker("WorkerB", [f"#{route_ids[1]}{i}" for i in range(len(spots))], (26.6, 0, 19)),
    ]
    return obj("Storage", [], racks + routes + workers)


def belts():
    def belt(name, x, material, scrolls=(), children=()):
        return obj(name, [], [
            mesh("Legs", "box", "Equip_Steel", (0, -0.3, 0), (9.6, 0.6, 0.8)),
            obj("Surface", [comp("MeshRenderer", mesh="box", material=material)] + list(scrolls),
                position=(0, 0.05, 0), scale=(10, 0.1, 1)),
        ] + list(children), position=(x, 0.6, 19.2))
    own = belt("BeltOwn", -14, "Hall_BeltOwn", scrolls=[comp("OffsetMaterial")])
    shared_a = belt("BeltSharedA", 1, "Hall_BeltShared", children=[
        obj("Scroller", [comp("OffsetMaterial1", ToBeOffset="Hall_BeltShared", scrollSpeed=0.5)])])
    shared_b = belt("BeltSharedB", 13, "Hall_BeltShared")
    return obj("Belts", [], [own, shared_a, shared_b])


def column_beacons():
    return obj("Beacons", [], [beacon(f"ColumnBeacon{i}", (x, 3.2, 14.6), 1.0)
                               for i, x in enumerate((-24, -8, 8, 24))])


def fans():
    def fan(name, x):
        blades = [mesh(f"Blade{i}", "box", "Hall_Fan", (0, 0, 0), (0.25, 1.6, 0.04),
                       rotation=(0, 0, i * 60)) for i in range(3)]
        return obj(name, [], [
            mesh("Housing", "cylinder", "Equip_Black", (0, 0, 0.15), (2.0, 0.1, 2.0),
                 rotation=(90, 0, 0)),
            obj("Rotor", [comp("RotateBehaviour", RotationAmount=[0, 0, 180])], blades),
        ], position=(x, 6.0, 19.6))
    return obj("Fans", [], [fan(f"Fan{i}", x) for i, x in enumerate((-16, 0, 16))])


def security_camera(target):
    return obj("SecurityCamera", [comp("LookAtBehaviour", Target=target)], [
        mesh("Housing", "box", "Equip_Black", (0, 0, 0), (0.3, 0.3, 0.6)),
        mesh("Lens", "cylinder", "Equip_Steel", (0, 0, 0.35), (0.2, 0.05, 0.2), rotation=(90, 0, 0)),
    ], position=(24, 6.5, 14.4))


def hall(reg):
    north = points("ForkliftLoopNorth", [(-22, 0, 12.6), (22, 0, 12.6), (22, 0, 17.6),
                                         (-22, 0, 17.6)])
    north["id"] = "hallLoopNorth"
    west = points("ForkliftLoopWest", [(-29.5, 0, -17), (-29.5, 0, 8), (-27.2, 0, 8),
                                       (-27.2, 0, -17)])
    west["id"] = "hallLoopWest"
    return [obj("Ambient", [], [
        north, west,
        forklift("ForkliftNorth", "hallLoopNorth", (-22, 0, 17.6), 180, oid="hallForklift"),
        forklift("ForkliftWest", "hallLoopWest", (-27.2, 0, -17), 0),
        storage(("hallPatrolA", "hallPatrolB")),
        belts(), column_beacons(), fans(), security_camera("#hallForklift"),
    ])]


def register(reg):
    reg.hall(hall)
