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


def check(root):
    """The problems of the tree at root, one line each."""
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

    return problems


def self_test():
    """Checks the checker on small trees: each case's lines must all be reported."""
    import tempfile

    cases = [
        ({"core/A.h": "", "scene/B.h": '#include "platform/core/A.h"'}, []),
        (
            {"core/A.cpp": '#include "platform/scene/B.h"', "scene/B.h": ""},
            ['src/platform/core/A.cpp: core includes "platform/scene/B.h" from scene'],
        ),
        (
            {"ui/A.h": '#include "platform/render/B.h"',
             "render/B.cpp": '#include "platform/ui/A.h"'},
            ["modules render and ui include each other (src/platform/render/B.cpp, "
             "src/platform/ui/A.h)"],
        ),
        (
            {"app/A.cpp": '#include "session/gameManager.h"', "../session/gameManager.h": ""},
            ['src/platform/app/A.cpp: engine code includes game code "session/gameManager.h"'],
        ),
        ({"tools/A.h": ""}, ['src/platform/tools/A.h: module "tools" is not in the stack']),
    ]
    failed = 0
    for files, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            for rel, text in files.items():
                path = os.path.normpath(os.path.join(root, "src", "platform", rel))
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text + "\n")
            got = check(root)
        missing = [e for e in expected if not any(g.startswith(e) for g in got)]
        if missing or (not expected and got):
            failed += 1
            print(f"check_layers self-test: {sorted(files)}: wanted {expected}, got {got}",
                  file=sys.stderr)
    print("check_layers self-test: " + ("failed" if failed else "passed"))
    return 1 if failed else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    problems = check(root)
    if problems:
        print("check_layers: the engine's module stack is broken:", file=sys.stderr)
        for p in problems:
            print("  " + p, file=sys.stderr)
        return 1
    print("check_layers: clean")
    return 0


if __name__ == "__main__":
    sys.exit(main())
