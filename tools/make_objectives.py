#!/usr/bin/env python3
"""Draws each level's objective picture from the level plan: the goal of every step, left to
right with arrows between, as flat shapes on a blueprint panel (the load, the machine that
moves it, a green target), a hazard sign on a step that has hazards, and a clock in the
corner when the level runs against the clock. The controller shows the picture of the level
number on every line, so the plan keeps level n the same family of steps on every line.

Writes content/sprites/objectives/ObjectiveNN.png and the sprites Session_ObjectiveNN
that show them. Run from the repository root:  python3 tools/make_objectives.py
"""
import json
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import level_build  # noqa: E402
from gameplay_levels import LEVELS, PLAN, set_time_limits  # noqa: E402
from make_render_fixtures import png  # noqa: E402

W, H = 800, 424
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sprites")

BG = (22, 34, 58, 255)
GRID = (34, 50, 80, 255)
STEEL = (170, 178, 190, 255)
DARK = (40, 42, 48, 255)
YELLOW = (240, 190, 30, 255)
GREEN = (70, 200, 90, 255)
RED = (220, 70, 60, 255)
WHITE = (235, 238, 242, 255)
CRATE = (176, 124, 70, 255)


class Canvas:
    def __init__(self):
        self.px = [BG] * (W * H)
        for y in range(H):
            for x in range(W):
                if x % 40 == 0 or y % 40 == 0:
                    self.px[y * W + x] = GRID

    def put(self, x, y, c):
        if 0 <= x < W and 0 <= y < H:
            self.px[y * W + x] = c

    def rect(self, x, y, w, h, c):
        for yy in range(int(y), int(y + h)):
            for xx in range(int(x), int(x + w)):
                self.put(xx, yy, c)

    def disc(self, cx, cy, r, c, inner=0):
        for yy in range(int(cy - r), int(cy + r) + 1):
            for xx in range(int(cx - r), int(cx + r) + 1):
                d = math.hypot(xx - cx, yy - cy)
                if inner <= d <= r:
                    self.put(xx, yy, c)

    def line(self, x0, y0, x1, y1, c, width=6):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            self.disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, c)

    def arrow(self, x0, y, x1, c=WHITE):
        self.line(x0, y, x1 - 14, y, c, 8)
        for i in range(18):
            self.rect(x1 - 18 + i, y - 18 + i, 1, 2 * (18 - i), c)


# ---- one icon per step kind, drawn in a cell of the given box ----

def target(cv, x, y, w, h):
    cv.rect(x, y, w, h, GREEN)
    cv.rect(x + 6, y + 6, w - 12, h - 12, (40, 120, 60, 255))


def crane(cv, x, y, s, loads=1):
    cv.rect(x, y, 8, 130 * s, YELLOW)
    cv.rect(x + 150 * s, y, 8, 130 * s, YELLOW)
    cv.rect(x, y, 158 * s, 10, YELLOW)
    cv.line(x + 40 * s, y + 10, x + 40 * s, y + 60 * s, STEEL, 3)
    for i in range(loads):
        cv.rect(x + 20 * s + i * 8, y + 60 * s + i * 22, 42 * s, 20, CRATE if i else STEEL)
    cv.arrow(x + 70 * s, y + 90 * s, x + 120 * s)
    target(cv, x + 108 * s, y + 112 * s, 40 * s, 16)


def arm(cv, x, y, s):
    bx, by = x + 30 * s, y + 128 * s
    cv.rect(bx - 20, by, 40, 14, DARK)
    ex, ey = bx + 30 * s, by - 70 * s
    tx, ty = ex + 70 * s, ey + 20 * s
    cv.line(bx, by, ex, ey, YELLOW, 14)
    cv.line(ex, ey, tx, ty, YELLOW, 10)
    cv.disc(ex, ey, 9, DARK)
    cv.disc(tx, ty + 16, 14, STEEL, 6)
    target(cv, tx - 24, ty + 40, 48, 22)


def trolley(cv, x, y, s, gate):
    cy = y + 100 * s
    cv.rect(x, cy - 30, 70 * s, 26, CRATE)
    cv.rect(x - 6, cy - 4, 70 * s + 12, 8, STEEL)
    cv.disc(x + 8, cy + 12, 9, DARK)
    cv.disc(x + 70 * s - 8, cy + 12, 9, DARK)
    cv.arrow(x + 70 * s + 14, cy - 10, x + 150 * s)
    if gate:
        cv.rect(x + 110 * s, cy - 80, 10, 100, YELLOW)
        cv.rect(x + 110 * s, cy - 80, 40, 10, YELLOW)
    else:
        target(cv, x + 110 * s, cy - 40, 46 * s, 56)


def worker(cv, x, y, s):
    hx, hy = x + 24 * s, y + 40 * s
    cv.disc(hx, hy, 12, WHITE)
    cv.line(hx, hy + 12, hx, hy + 56, WHITE, 8)
    cv.line(hx, hy + 56, hx - 14, hy + 90, WHITE, 7)
    cv.line(hx, hy + 56, hx + 14, hy + 90, WHITE, 7)
    cv.line(hx, hy + 26, hx + 20, hy + 44, WHITE, 6)
    cv.rect(x + 56 * s, hy + 76, 34 * s, 14, GREEN)
    cv.arrow(x + 52 * s, hy + 50, x + 112 * s)
    cv.rect(x + 118 * s, hy - 6, 36 * s, 96, GREEN)
    cv.rect(x + 124 * s, hy, 36 * s - 12, 90, (40, 120, 60, 255))


def parts(cv, x, y, s, index):
    cx, cy = x + 90 * s, y + 80 * s
    cv.line(cx - 50, cy + 20, cx + 10, cy - 20, STEEL, 8)
    cv.line(cx + 10, cy - 20, cx + 50, cy + 20, STEEL, 8)
    cv.line(cx - 50, cy + 20, cx + 50, cy + 20, STEEL, 8)
    slot = [(cx - 60, cy + 30), (cx + 60, cy + 30), (cx, cy - 28)][index % 3]
    cv.disc(slot[0], slot[1], 16, GREEN, 10)
    part = (x + 14, y + 14)
    cv.rect(part[0], part[1], 34, 24, RED)
    cv.line(part[0] + 40, part[1] + 20, slot[0] - 14, slot[1] - 14, WHITE, 5)


def motorbike(cv, x, y, s):
    cy = y + 110 * s
    cv.disc(x + 18, cy, 18, DARK, 0)
    cv.disc(x + 18, cy, 18, STEEL, 12)
    cv.disc(x + 82, cy, 18, STEEL, 12)
    cv.line(x + 18, cy, x + 50, cy - 26, RED, 10)
    cv.line(x + 50, cy - 26, x + 82, cy, RED, 10)
    cv.rect(x + 36, cy - 40, 34, 12, RED)
    cv.arrow(x + 104, cy - 10, x + 138 * s)
    target(cv, x + 140 * s, cy - 40, 30 * s, 56)
    cv.rect(x + 146 * s, cy - 30, 8, 36, WHITE)
    cv.rect(x + 146 * s, cy - 30, 20, 8, WHITE)
    cv.rect(x + 146 * s, cy - 14, 20, 8, WHITE)
    cv.rect(x + 160 * s, cy - 30, 8, 24, WHITE)


def cutscene(cv, x, y, s):
    cv.rect(x + 20, y + 60 * s, 70, 44, DARK)
    cv.disc(x + 40, y + 54 * s, 14, DARK)
    cv.disc(x + 72, y + 54 * s, 14, DARK)
    for i in range(22):
        cv.rect(x + 92 + i, y + 60 * s + 22 - i, 1, 2 * i, DARK)


def clock(cv):
    cx, cy = W - 46, 46
    cv.disc(cx, cy, 30, YELLOW)
    cv.disc(cx, cy, 24, WHITE)
    cv.line(cx, cy, cx, cy - 18, DARK, 5)
    cv.line(cx, cy, cx + 12, cy, DARK, 5)


def warning(cv, x, y, s):
    """A hazard sign in the cell's corner: the step has hazards on some line."""
    cx, top = x + 160 * s, y + 4
    for i in range(34):
        cv.rect(cx - i * 0.6, top + i, i * 1.2 + 1, 1, YELLOW)
    cv.rect(cx - 2, top + 10, 5, 14, DARK)
    cv.rect(cx - 2, top + 27, 5, 4, DARK)


def ride_cell(cv, x, y, s):
    motorbike(cv, x, y, s)


CELLS = {
    "crane": lambda cv, x, y, s: crane(cv, x, y, s),
    "arm": arm,
    "trolley": lambda cv, x, y, s: trolley(cv, x, y, s, False),
    "walk": worker,
    "assembly": lambda cv, x, y, s: parts(cv, x, y, s, 0),
    "ride": ride_cell,
    "cut": cutscene,
}


def steps_of(index):
    """The step kinds of level `index`, the same on every line, and for each whether some
    line puts hazards in it."""
    kinds = [s.kind for s in PLAN[0][index].steps]
    for line in PLAN:
        if [s.kind for s in line[index].steps] != kinds:
            raise ValueError(f"level {index + 1} is not the same family on line {line[0].line}")
    hazards = [any(line[index].steps[k].hazards for line in PLAN) for k in range(len(kinds))]
    return kinds, hazards


def draw_row(cv, index, top, height):
    kinds, hazards = steps_of(index)
    width = W // len(kinds)
    s = min(height / 160, width / 190)
    for i, (kind, hazard) in enumerate(zip(kinds, hazards)):
        x = i * width + (width - 170 * s) / 2
        y = top + (height - 150 * s) / 2
        CELLS[kind](cv, x, y, s)
        if hazard:
            warning(cv, x, y, s)
        if i:
            cv.arrow(i * width - 22, top + height // 2, i * width + 8, STEEL)


def picture(index):
    cv = Canvas()
    draw_row(cv, index, 40, H - 60)
    if PLAN[0][index].time_limit:
        clock(cv)
    return cv


def main():
    set_time_limits(level_build.play_seconds)
    out = os.path.join(ROOT, "objectives")
    os.makedirs(out, exist_ok=True)
    for index in range(LEVELS):
        name = f"Objective{index + 1:02d}.png"
        cv = picture(index)
        png(os.path.join(out, name), W, H, lambda x, y: cv.px[y * W + x])
        with open(os.path.join(ROOT, f"Session_Objective{index + 1:02d}.sprite.json"), "w") as f:
            json.dump({"format": 1, "width": W, "height": H, "pixelsPerUnit": 100,
                       "texture": f"objectives/{name}"}, f)
            f.write("\n")
    print(f"wrote {LEVELS} objective pictures")


if __name__ == "__main__":
    main()
