#!/usr/bin/env python3
"""Fails, naming the files, when the engine's modules break their stack.

src/platform/ is a stack of modules (the list below, lowest first): a module may include
only itself and modules below it, so no two modules include each other. Engine code
never includes game code (any other folder of src/).
"""
import os
import re
import sys

# Lowest first; keep in step with the layout in the engine design notes.
STACK = [
    "core",
    "scene",
    "input",
    "physics",
    "animation",
    "navigation",
    "audio",
    "render",
    "ui",
    "prefs",
    "ads",
    "app",
]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".inl")


def game_folders(src):
    return {
        d
        for d in os.listdir(src)
        if os.path.isdir(os.path.join(src, d)) and d != "platform"
    }


def main():
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    src = os.path.join(root, "src")
    platform = os.path.join(src, "platform")
    rank = {m: i for i, m in enumerate(STACK)}
    game = game_folders(src)
    problems = []
    uses = {}  # (from module, to module) -> first file, for naming two-way pairs

    for dirpath, _, files in os.walk(platform):
        for name in sorted(files):
            if not name.endswith(SOURCES):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, root)
            module = os.path.relpath(path, platform).split(os.sep)[0]
            if module not in rank:
                problems.append(f"{rel}: module \"{module}\" is not in the stack")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for inc in INCLUDE.findall(text):
                parts = inc.split("/")
                if parts[0] in game:
                    problems.append(f"{rel}: engine code includes game code \"{inc}\"")
                    continue
                if parts[0] != "platform" or len(parts) < 3:
                    continue
                target = parts[1]
                if target == module:
                    continue
                if target not in rank:
                    problems.append(f"{rel}: includes \"{inc}\" of unknown module \"{target}\"")
                    continue
                uses.setdefault((module, target), rel)
                if rank[target] > rank[module]:
                    problems.append(
                        f"{rel}: {module} includes \"{inc}\" from {target}, which sits above it"
                    )

    for (a, b), file_ab in sorted(uses.items()):
        if a < b and (b, a) in uses:
            problems.append(
                f"modules {a} and {b} include each other ({file_ab}, {uses[(b, a)]})"
            )

    if problems:
        print("check_layers: the engine's module stack is broken:", file=sys.stderr)
        for p in problems:
            print("  " + p, file=sys.stderr)
        return 1
    print("check_layers: clean")
    return 0


if __name__ == "__main__":
    sys.exit(main())
