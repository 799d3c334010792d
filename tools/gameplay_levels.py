"""The level plan: every level of the five bike lines as a list of two to five mission steps,
each made by a step builder of tools/level_steps.py with its own parameters. The gameplay
scene's level roots, the controller's per-level time limits, content/LEVELS.md, the
objective pictures and scenarios/levels/*.scenario are all generated from PLAN, so the table
a designer reads is the game that is built and proven.

Level n of every line shares its objective picture and its time limit (the controller keeps
one record per level number), so level n is the same family of steps on every line, and
the lines differ in what the steps ask: each line builds its own bike (the store's model,
taken apart for the assembly and ridden at the end), and a later line asks for more —
longer carries, narrower zones, more parts, longer pushes round more bends, more hazards.

  1  crane                           6  assembly, ride (cones: hits)
  2  robotic arm                     7  crane (crates: hits; booth: fails), cut-scene, walk (spills)
  3  trolley                         8  crane, crane, assembly, ride            timed
  4  walk, walk (step, ramp, wall)   9  walk, trolley, arm                       timed
  5  assembly                       10  walk, crane, arm, assembly, ride         timed

Line 0 brings one mechanic a level up to the sixth; from the seventh on, levels combine them
against the clock.
"""
import math

from level_steps import Arm, Assembly, BIKE_NAMES, Crane, CutScene, Ride, Trolley, Walk, harder

LINES = 5
LEVELS = 10
TIMED = (6, 7, 8, 9)  # level indices that run against the clock
SLACK = 2.0           # a limit is at least this many times the scenario's own time


# ---- step families, by the line's tier t (0 .. 4) ----

def side(t):
    return 1 if t % 2 == 0 else -1


def crane_basic(t):
    zx = side(t) * (2.0 + 0.25 * t)
    start, zone = (0, -6 - 0.6 * t), (zx, 6 + 0.6 * t)
    hits = [(zx / 2, 0.5, 1.2, 1.0)] if t >= 3 else []
    return Crane("frame", start, zone, 3.6 - 0.3 * t, hits=hits, rb=t == 2)


def crane_hazards(t, load="frame", x=0.0):
    """The load must go round crates (hits) and keep clear of a booth (fails)."""
    zx = x + side(t) * 2.6
    start, zone = (x, -5 - 0.5 * t), (zx, 5 + 0.5 * t)
    hits = [(x, 0.0, 1.6, 1.2)] + ([(zx, 3.6, 1.2, 1.0)] if t >= 2 else [])
    return Crane(load, start, zone, 3.3 - 0.2 * t, hits=hits, booth=(x - side(t) * 3.2, 1.0))


def arm(t, base=(-2, -3)):
    angles = [(48, 36), (30, 55), (62, 24), (40, -15), (70, 12)][t]
    return Arm(base, angles, 2.4 - 0.15 * t)


def trolley(t):
    paths = [
        [(-12, -4), (8, -4)],
        [(-14, -4), (10, -4)],
        [(-12, -6), (2, -6), (2, 2), (9, 2)],
        [(-13, -6), (-2, -6), (-2, 2), (6, 2), (6, 7)],
        [(-14, -7), (-4, -7), (-4, 0), (4, 0), (4, 6), (11, 6)],
    ][t]
    length = sum(math.dist(a, b) for a, b in zip(paths, paths[1:]))
    return Trolley(paths, round(length / 2.5, 1), gates=1 + t // 2 + (1 if t else 0))


def walk_to_locker(t):
    """Over the step to the tool locker; from line 1 on oil spills lie on the straight way."""
    spills = ([(-3.5, 6, 2.0 + 0.2 * t, 2.0)] if t else []) + \
        ([(-3.5, 9.0, 2.4, 1.6)] if t >= 3 else [])
    return Walk((-12, 6), (0, 6), step3=(-6, 6), spills=spills, goal_name="the tool locker")


def walk_to_exit(t):
    """From the locker up the ramp to the exit platform, past the wall."""
    spills = ([(2.0, 6, 1.4, 2.0)] if t >= 2 else []) + ([(2.0, 3.2, 1.8, 1.6)] if t >= 4 else [])
    return Walk((0, 6), (11, 6), step3=(-2.5, 6), wall=(4, 10.5) if t < 3 else (3.5, 10.8),
                ramp=(6.5, 6, 4 - 0.5 * (t // 2)), spills=spills, goal_name="the exit platform")


def walk_spills(t):
    """Across the hall between oil spills, to the shift office."""
    spills = [(-4, 4, 2.0, 2.0)] + ([(2, 6.5, 2.0, 2.0)] if t >= 1 else []) + \
        ([(6, 3.0, 2.0, 1.8)] if t >= 3 else [])
    return Walk((-10, 4), (10, 4), step3=(-7, 4), spills=spills, goal_name="the shift office")


def walk_short(t, goal_name):
    spills = [(-4, 6, 2.0, 2.0)] if t >= 2 else []
    return Walk((-10, 6), (0, 6), step3=(-7.5, 6), spills=spills, goal_name=goal_name,
                hands_over="Drive")


def parts(t, base):
    return Assembly(base + t // 2) if base + t // 2 <= 6 else Assembly(6)


def ride(t, cones, pit=False):
    return Ride(14 + 3 * t, -8, cones, pit)


def family(index, t):
    if index == 0:
        return [crane_basic(t), CutScene()]
    if index == 1:
        return [arm(t), CutScene()]
    if index == 2:
        return [trolley(t), CutScene()]
    if index == 3:
        return [walk_to_locker(t), walk_to_exit(t)]
    if index == 4:
        return [parts(t, 3), CutScene()]
    if index == 5:
        return [Assembly(3 + (t + 1) // 2), ride(t, 4 + 2 * t, pit=t >= 2)]
    if index == 6:
        return [crane_hazards(t), CutScene(), walk_spills(t)]
    if index == 7:
        engine = crane_hazards(t, "engine", x=-1.0) if t >= 2 else \
            Crane("engine", (-2, -6 - 0.5 * t), (-2.5 - 0.5 * t, 6), 3.2 - 0.2 * t)
        return [crane_basic(min(t + 1, 4)) if t < 4 else crane_hazards(4),
                engine, parts(t, 4), ride(t, 4 + 2 * t, pit=t >= 1)]
    if index == 8:
        return [walk_short(t, "the trolley"), trolley(t), arm(t, (-3, -2)), CutScene()]
    return [walk_short(t, "the crane desk"), crane_hazards(t, "crate"), arm(t, (-2, -4)),
            parts(t, 4 + (t + 1) // 2 - t // 2), ride(t, 6 + 2 * t, pit=True)]


LEVEL_NOTES = {
    (0, 0): "the ceiling crane: joystick, Pick and Drop",
    (0, 1): "the robotic arm's two joints",
    (0, 2): "the trolley's Push button",
    (0, 3): "the worker: arrows, the step, a ramp and a wall",
    (0, 4): "drag-and-drop assembly",
    (0, 5): "the ride to the parking spot; hazards that count hits (three fail the level)",
    (0, 6): "steps combined; a hazard that fails the level at once",
    (0, 7): "the clock; two loads, assembly and ride in one level",
    (0, 8): "walk, trolley and arm against the clock",
    (0, 9): "five steps: the whole bike from the crane to the parking spot",
}


class Level:
    def __init__(self, line, index):
        self.line, self.index = line, index
        self.steps = family(index, line)
        self.time_limit = None  # set once every line's level of this number is known

    @property
    def bike(self):
        return BIKE_NAMES[self.line]

    def texts(self):
        return [s.describe().replace("{bike}", self.bike) for s in self.steps]

    def key(self):
        """What makes the level what it is; the line's bike counts for the steps that
        handle it."""
        return repr([(type(s).__name__, sorted((k, repr(v)) for k, v in vars(s).items()),
                      self.bike if s.kind in ("assembly", "ride") else None)
                     for s in self.steps])


PLAN = [[Level(line, index) for index in range(LEVELS)] for line in range(LINES)]


def check_distinct():
    seen = {}
    for line in PLAN:
        for lv in line:
            k = lv.key()
            if k in seen:
                raise ValueError(f"level {lv.line}-{lv.index + 1} repeats {seen[k]}")
            seen[k] = f"{lv.line}-{lv.index + 1}"
            if not 2 <= len(lv.steps) <= 5:
                raise ValueError(f"level {lv.line}-{lv.index + 1} has {len(lv.steps)} steps")


check_distinct()


def set_time_limits(play_seconds):
    """play_seconds(level) -> the seconds its scenario takes from the objective to the
    level's completion. The limit of a level number holds on every line: SLACK times the
    slowest line's time, rounded up to ten seconds."""
    limits = {}
    for index in TIMED:
        slowest = max(play_seconds(PLAN[line][index]) for line in range(LINES))
        limits[index] = float(math.ceil(slowest * SLACK / 10) * 10)
    for line in PLAN:
        for lv in line:
            lv.time_limit = limits.get(lv.index)
    return limits


def news(lv, seen):
    new = []
    if lv.line == 0 and (0, lv.index) in LEVEL_NOTES:
        new.append(LEVEL_NOTES[(0, lv.index)])
    for s in lv.steps:
        note = s.hazard_note()
        if note and note not in seen:
            new.append(note)
            seen.add(note)
    if lv.line and lv.index == 0:
        new.insert(0, f"the {lv.bike}'s line")
    if lv.line:  # what it asks more than the same level of the line before
        before = PLAN[lv.line - 1][lv.index].steps
        for step, was in zip(lv.steps, before):
            new += [n for n in harder(step, was) if n not in new]
    if any(getattr(s, "rb", False) for s in lv.steps) and "rb" not in seen:
        new.append("the swinging physics-body crane")
        seen.add("rb")
    return ", ".join(new) or "—"


def markdown():
    out = ["# Level plan", "",
           "Generated by `python3 tools/make_gameplay_scene.py` from `tools/gameplay_levels.py`;",
           "edit the plan there, not here. Level n is the same family of steps on every line",
           "(it shares its objective picture and time limit); each line builds its own bike",
           "and asks more of every step. Hazards marked \"hits\" count on the HUD's hit",
           "lights, and the third hit fails the level; \"fails\" ends it at once. Every",
           "level is played to its end by scenarios/levels/LINE-LEVEL.scenario, and each",
           f"time limit is at least {SLACK:g} times the slowest line's scenario time.", ""]
    for line in PLAN:
        out += [f"## Line {line[0].line}: the {line[0].bike}", "",
                "| line | level | steps | time limit | what is new |",
                "|---|---|---|---|---|"]
        seen = set()
        for lv in line:
            steps = "; ".join(f"{i + 1}. {s}" for i, s in enumerate(lv.texts()))
            limit = f"{lv.time_limit:.0f} s" if lv.time_limit else "—"
            out.append(f"| {lv.line} | {lv.index + 1} | {steps} | {limit} | {news(lv, seen)} |")
        out.append("")
    return "\n".join(out)


def register(reg):
    import level_build
    for line in PLAN:
        for lv in line:
            reg.level(lv.line, lv.index, level_build.builder(lv))
