"""Puts a planned level together: its steps' builders give the mission steps (the level
root's children "Step0", "Step1", ..., the first active), the kept objects (its last child
"Equipment", which the mission never switches to) and the player's inputs that finish it,
from the objective dialog's OK to the level's end.
"""
from level_steps import CutScene
from scenegen import obj


def root_path(line, index):
    return f"/Levels/Bike{line + 1}/Level{line + 1}_{index + 1:02d}"


class StepContext:
    """Ids unique in the scene for one step of one level, and the step's path."""

    def __init__(self, line, index, key, path):
        self.line, self.index, self.key, self.path = line, index, key, path

    def id(self, name):
        return f"{name}{self.key}"

    def sub(self, name):
        return StepContext(self.line, self.index, f"{self.key}{name}", self.path)


def centre(objects):
    points = [o["position"] for o in objects if "position" in o]
    if not points:
        return (0, 1, 0)
    return tuple(sum(p[i] for p in points) / len(points) + (1 if i == 1 else 0)
                 for i in range(3))


# Seconds from the last input to the level's end dialog: a "Complete" cut-scene waits 5 s
# and the completion 5 s more; a "Complete" trigger volume waits 1 s, the bike none.
END_WAIT = {"cut": 10.2, "ride": 5.2}
DEFAULT_END_WAIT = 6.2


def compose(lv):
    missions, keep, play, done = [], [], [], []
    root = root_path(lv.line, lv.index)
    for k, step in enumerate(lv.steps):
        last = k == len(lv.steps) - 1
        ctx = StepContext(lv.line, lv.index, f"{lv.line}_{lv.index}_{k}",
                          f"{root}/Step{len(missions)}")
        if isinstance(step, CutScene):
            built = step.build(ctx, last, shows=done, target=centre(done))
        else:
            built = step.build(ctx, last)
        missions += built.missions
        keep += built.keep
        play += built.play
        if not last:
            # The mission has moved on to the next step, or past a cut-scene in the middle
            # of the level, which names the step after it as soon as it starts.
            ahead = 1 if isinstance(lv.steps[k + 1], CutScene) and k + 2 < len(lv.steps) else 0
            play.append(f"expect-field MissionController.MissionNum {len(missions) + ahead}")
        done = built.done
    play.append(f"seconds {END_WAIT.get(lv.steps[-1].kind, DEFAULT_END_WAIT)}")
    steps = [obj(f"Step{i}", [], children, active=i == 0) for i, children in enumerate(missions)]
    return steps + [obj("Equipment", [], keep)], play


def seconds_of(play):
    """Simulated seconds a list of scenario lines runs (60 frames a second)."""
    frames = {"click": 2, "press": 1, "release": 1, "key-tap": 2}
    total = 0.0
    for line in play:
        word, *rest = line.split()
        if word == "frames":
            total += int(rest[0]) / 60
        elif word == "seconds":
            total += float(rest[0])
        else:
            total += frames.get(word, 0) / 60
    return total


def play_seconds(lv):
    """From the objective's OK to the completion's start: the scenario's time without the
    end wait (the clock stops mattering once the level is completing)."""
    _, play = compose(lv)
    return seconds_of(play[:-1])


def builder(lv):
    def build(ctx):
        steps, _ = compose(lv)
        return steps
    return build

