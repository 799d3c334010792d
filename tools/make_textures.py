#!/usr/bin/env python3
"""Writes the game's pictures under content/textures/ from code: the conveyor belt (dark
rubber with yellow cleats, so a scrolling offset shows) and the hall floor's lane paint."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_render_fixtures import png  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "content", "textures")


def belt(x, y):
    if (y // 4) % 8 == 0:
        return (240, 190, 30, 255)
    grain = 6 if (x + y) % 3 == 0 else 0
    return (58 + grain, 60 + grain, 66 + grain, 255)


def floor(x, y):
    # Light concrete tiles with thin joints.
    if x % 32 == 0 or y % 32 == 0:
        return (150, 152, 156, 255)
    speck = 8 if (x * 7 + y * 13) % 29 == 0 else 0
    return (196 - speck, 198 - speck, 200 - speck, 255)


def main():
    os.makedirs(OUT, exist_ok=True)
    png(os.path.join(OUT, "belt.png"), 32, 32, belt)
    png(os.path.join(OUT, "floor.png"), 64, 64, floor)


if __name__ == "__main__":
    main()
