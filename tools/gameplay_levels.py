"""The level plan: for every bike line and level, which layout builds it, its variations,
its time limit and what it brings new. The gameplay scene's level roots, the controller's
per-level time limits and content/LEVELS.md are all generated from PLAN, so the table a
designer reads is the game that is built.

Layouts: line 0 introduces one mechanic a level (crane, robotic arm, trolley, worker,
two crane loads, two bike assemblies, the ride); the other lines replay them with their
own bike's variations (odd lines mirrored, loads shifted, line 2 with the swinging
physics-body crane) and, from the sixth level on, end with the finished bike ridden to its
parking spot. The last levels of every line run against the clock.
"""
import gameplay_equipment as equipment

LINES = 5
LEVELS = 10

# Level index -> seconds allowed. The limit belongs to the level number, shared by every
# line, because the controller keeps one record per level.
TIME_LIMITS = {5: 180.0, 7: 150.0, 8: 120.0, 9: 90.0}

# Layout -> (its builder in gameplay_equipment or None when another module builds it,
# the mission steps a player goes through).
LAYOUTS = {
    "crane": (equipment.crane_level,
              ["carry the bike frame with the crane onto the line"]),
    "arm": (equipment.arm_level,
            ["swing the robotic arm's jaws with the hub onto the station"]),
    "trolley": (equipment.trolley_level,
                ["push the trolley through the loading gate", "push it on to the dock"]),
    "walk": (equipment.walk_level,
             ["walk the worker over the step and past the ramp to the exit"]),
    "two_loads": (equipment.two_loads_level,
                  ["crane the frame onto the line", "watch the line move (cut-scene)",
                   "crane the engine onto the second line"]),
    "assembly": (None, ["drag the six parts onto the frame, one at a time"]),
    "ride": (None, ["ride the finished bike to its parking spot"]),
}

CYCLE = ["crane", "arm", "trolley", "walk", "two_loads"]
LINE_ZERO = CYCLE + ["assembly", "assembly", "ride", "walk", "two_loads"]
# Line 0's own levels that bring something the layout name does not say.
NOTES = {(0, 5): "the touring bike's parts", (0, 6): "the sport bike's parts, mirrored, another order",
         (0, 7): "chase camera and its views (C or \"View\")"}


class Level:
    def __init__(self, line, index):
        self.line, self.index = line, index
        self.layout = LINE_ZERO[index] if line == 0 else CYCLE[index % len(CYCLE)]
        self.mirrored = line % 2 == 1
        self.shift = 0.0 if line == 0 and index < 5 else ((line + index) % 3 - 1) * 1.5
        self.rb_crane = line == 2 and self.layout == "crane"
        # The equipment layouts end with the ride from the sixth level on, except the
        # trolley and the worker, whose last step is their own goal.
        self.ride = index >= 5 and self.layout in ("crane", "arm", "two_loads")
        self.time_limit = TIME_LIMITS.get(index)
        # Later levels ask for more: narrower drop zones (the hook is 1.4 wide) and a
        # longer push from further back in the hall.
        self.zone = 3.0 if index < 5 else 2.4 if index < 8 else 2.0
        self.trolley_start = -12.0 if index < 5 else -16.0
        self.trolley_duration = 8.0 if index < 5 else 10.0

    @property
    def builder(self):
        return LAYOUTS[self.layout][0]

    def steps(self):
        steps = list(LAYOUTS[self.layout][1])
        if self.layout == "assembly":
            steps = [f"drag part {i + 1} of 6 onto its slot" for i in range(6)]
        if self.ride:
            steps.append("ride the finished bike to its parking spot")
        elif self.layout in ("crane", "arm", "two_loads", "assembly"):
            steps.append("line-out cut-scene")
        return steps


PLAN = [[Level(line, index) for index in range(LEVELS)] for line in range(LINES)]


def news(level, seen):
    """What a level brings that its line has not shown before."""
    new = []
    if level.layout not in seen:
        new.append(f"{level.layout.replace('_', ' ')} layout")
    if level.ride and "ride-out" not in seen:
        new.append("ride-out after the work")
        seen.add("ride-out")
    if level.time_limit and level.time_limit not in seen:
        new.append(f"{level.time_limit:.0f} s limit")
        seen.add(level.time_limit)
    if level.rb_crane and "rb" not in seen:
        new.append("swinging physics-body crane")
        seen.add("rb")
    if (level.line, level.index) in NOTES:
        new.append(NOTES[(level.line, level.index)])
    if level.layout in ("crane", "two_loads") and level.zone < 3.0 and level.zone not in seen:
        new.append(f"drop zones narrowed to {level.zone:.1f} m")
        seen.add(level.zone)
    if level.layout == "trolley" and level.trolley_start < -12 and "long push" not in seen:
        new.append(f"longer push ({8 - level.trolley_start:.0f} m, {level.trolley_duration:.0f} s held)")
        seen.add("long push")
    if level.shift and level.layout in seen and level.builder is not None:
        new.append(f"loads shifted {level.shift:+.1f} m")
    seen.add(level.layout)
    return ", ".join(new) or "—"


def markdown():
    out = ["# Level plan", "",
           "Generated by `python3 tools/make_gameplay_scene.py` from `tools/gameplay_levels.py`;",
           "edit the plan there, not here. Time limits belong to the level number and hold on",
           "every line. Odd lines are mirrored left to right; \"shifted\" moves the loads along",
           "the hall, away from where the line's earlier level had them.", ""]
    for line in PLAN:
        out += [f"## Line {line[0].line}", "",
                "| line | level | steps | time limit | what is new |",
                "|---|---|---|---|---|"]
        seen = set()
        for lv in line:
            steps = "; ".join(f"{i + 1}. {s}" for i, s in enumerate(lv.steps()))
            limit = f"{lv.time_limit:.0f} s" if lv.time_limit else "—"
            out.append(f"| {lv.line} | {lv.index + 1} | {steps} | {limit} | {news(lv, seen)} |")
        out.append("")
    return "\n".join(out)


def builder(lv):
    def build(ctx):
        ctx.plan = lv
        return lv.builder(ctx)
    return build


def register(reg):
    for line in PLAN:
        for lv in line:
            if lv.builder is not None:
                reg.level(lv.line, lv.index, builder(lv))
