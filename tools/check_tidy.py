#!/usr/bin/env python3
"""Runs clang-tidy (.clang-tidy) on every source under src/, in parallel, and fails naming
the findings.

Usage: tools/check_tidy.py [BUILD_DIR]   (default build/dev, which must be built)

A file that passed is not checked again until it, a header of ours it includes, the
compile command, the profile or clang-tidy itself changes: the build's dependency lists
(ninja -t deps) say what each file includes. The record lives in BUILD_DIR/tidy-passed.json.
"""
import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SRC = ROOT / "src"


def jobs():
    for var in ("BF_TIDY_JOBS", "CMAKE_BUILD_PARALLEL_LEVEL"):
        if os.environ.get(var, "").isdigit():
            return max(1, int(os.environ[var]))
    return os.cpu_count() or 2


def dependencies(build):
    """Object file -> the files its last compile read."""
    out = subprocess.run(["ninja", "-C", str(build), "-t", "deps"], capture_output=True,
                         text=True, check=False).stdout
    deps, current = {}, None
    for line in out.splitlines():
        if not line.strip():
            current = None
        elif not line.startswith(" "):
            current = line.split(":")[0] if "(VALID)" in line else None
            if current:
                deps[current] = []
        elif current:
            deps[current].append(line.strip())
    return deps


class Fingerprints:
    """Content hashes of our files, modification times of the system's."""

    def __init__(self):
        self.seen = {}

    def of(self, path):
        if path not in self.seen:
            p = Path(path)
            try:
                if ROOT in p.parents:
                    self.seen[path] = hashlib.sha256(p.read_bytes()).hexdigest()
                else:
                    self.seen[path] = str(p.stat().st_mtime_ns)
            except OSError:
                self.seen[path] = "missing"
        return self.seen[path]


def object_of(command):
    words = shlex.split(command)
    return words[words.index("-o") + 1] if "-o" in words else None


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build" / "dev").resolve()
    db = build / "compile_commands.json"
    if not db.exists():
        print(f"check_tidy: {db} is missing; build first", file=sys.stderr)
        return 2
    entries = [e for e in json.loads(db.read_text())
               if SRC in Path(e["file"]).resolve().parents]
    version = subprocess.run(["clang-tidy", "--version"], capture_output=True, text=True,
                             check=True).stdout
    profile = (ROOT / ".clang-tidy").read_text()
    deps = dependencies(build)
    prints = Fingerprints()

    def key(entry):
        h = hashlib.sha256((version + profile + entry["command"]).encode())
        files = deps.get(object_of(entry["command"]))
        if files is None:
            return None  # not built yet: what it includes is unknown
        for f in files:
            h.update(f.encode() + prints.of(f).encode())
        return h.hexdigest()

    record_path = build / "tidy-passed.json"
    try:
        passed = json.loads(record_path.read_text())
    except (OSError, ValueError):
        passed = {}
    keys = {e["file"]: key(e) for e in entries}
    todo = [e["file"] for e in entries if keys[e["file"]] is None
            or passed.get(e["file"]) != keys[e["file"]]]

    def tidy(path):
        r = subprocess.run(["clang-tidy", "-p", str(build), "--quiet", path],
                           capture_output=True, text=True, check=False)
        return path, r.returncode, r.stdout

    findings = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs()) as pool:
        for path, rc, out in pool.map(tidy, todo):
            if rc == 0:
                if keys[path]:
                    passed[path] = keys[path]
                continue
            passed.pop(path, None)
            for line in out.splitlines():
                if line not in findings:
                    findings.append(line)
            if not out.strip():
                findings.append(f"{path}: clang-tidy failed (exit {rc})")
    current = {e["file"] for e in entries}
    record_path.write_text(json.dumps({f: k for f, k in passed.items() if f in current},
                                      indent=0, sort_keys=True))
    if findings:
        print("check_tidy: findings (fix them, or NOLINT(check) with a reason):",
              file=sys.stderr)
        print("\n".join(findings), file=sys.stderr)
        return 1
    print(f"check_tidy: clean ({len(todo)} of {len(entries)} files checked, "
          "the rest unchanged since they passed)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
