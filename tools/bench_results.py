#!/usr/bin/env python3
"""Writes bench/RESULTS.md from Google Benchmark's JSON output of the Goal_* family.

Each row is a goal benchmark; figures are the median of its repetitions, with the goal
and whether it is met. Nothing here is typed in by hand but the goals themselves."""
import json
import statistics
import sys
from collections import OrderedDict

# benchmark name -> list of (counter, goal test, goal text); a test of None only reports.
GOALS = OrderedDict([
    ("Goal_Dispatch/10000", [
        ("ns_per_call", None, ""), ("baseline_ns_per_call", None, "virtual call"),
        ("ratio_vs_virtual", lambda v: v <= 1.2, "≤ 1.2")]),
    ("Goal_RoutinesWake/1000", [
        ("us_per_frame_next_frame", lambda v: v <= 10, "≤ 10 µs"),
        ("us_per_frame_wait_zero", lambda v: v <= 10, "≤ 10 µs"),
        ("us_per_frame_random_wait", lambda v: v <= 10, "≤ 10 µs"),
        ("baseline_us_empty_frame", None, "empty frame")]),
    ("Goal_PhysicsStep/12000", [
        ("p50_ms", None, ""), ("p99_ms", lambda v: v <= 1.0, "≤ 1 ms"),
        ("max_ms", None, ""), ("first_ms", lambda v: v <= 2.0, "≤ 2 ms"),
        ("bullet_p50_ms", None, "Bullet"), ("ratio_vs_bullet", lambda v: v <= 0.2, "≤ 0.2")]),
    ("Goal_PhysicsStep/60000", [
        ("p50_ms", None, ""), ("p99_ms", lambda v: v <= 4.0, "≤ 4 ms"),
        ("max_ms", None, ""), ("first_ms", None, ""),
        ("bullet_p50_ms", None, "Bullet"), ("ratio_vs_bullet", None, "")]),
    ("Goal_Raycast/cold:0", [
        ("ns_per_ray", lambda v: v <= 250, "≤ 250 ns"), ("bullet_ns_per_ray", None, "Bullet"),
        ("ratio_vs_bullet", None, ""), ("hits_ours", None, ""),
        ("hits_baseline", None, "equal"), ("grazing_rays_left_out", None, "")]),
    ("Goal_Raycast/cold:1", [
        ("ns_per_ray", None, ""), ("bullet_ns_per_ray", None, "Bullet"),
        ("ratio_vs_bullet", lambda v: v <= 1.0, "≤ 1.0"), ("hits_ours", None, ""),
        ("hits_baseline", None, "equal")]),
    ("Goal_CapsuleMove", [("us_per_move", lambda v: v <= 20, "≤ 20 µs")]),
    ("Goal_SceneLoadCold", [
        ("ms", lambda v: v <= 5, "≤ 5 ms"), ("first_ms", None, ""), ("parse_ms", None, "parse"),
        ("ratio_vs_parse", lambda v: v <= 2.5, "≤ 2.5")]),
    ("Goal_PrefsWrite/iterations:5000", [
        ("median_us", lambda v: v <= 200, "≤ 200 µs"), ("p99_us", lambda v: v <= 2000, "≤ 2000 µs"),
        ("max_us", None, "")]),
    ("Goal_GamePlayFrame", [
        ("us_per_frame", lambda v: v <= 50, "≤ 50 µs"),
        ("allocs_per_frame", lambda v: v < 1e-4, "0 (one-off growth aside)")]),
    ("Goal_RenderFrame", [
        ("ms_per_frame", None, ""), ("draw_calls", lambda v: v <= 200, "≤ 200"),
        ("cpu_submit_ms", lambda v: v <= 1.0, "≤ 1 ms"), ("prepare_ms", None, "batching alone"),
        ("submit_wall_ms", None, "with waits"), ("baseline_ms_no_drawing", None, "no back end")]),
    ("Goal_NavPath", [
        ("ms_per_path", lambda v: v <= 1.0, "≤ 1 ms"), ("baseline_ms_dijkstra", None, "Dijkstra"),
        ("ratio_vs_dijkstra", None, ""), ("build_ms", None, "grid build")]),
])


def fmt(v):
    if abs(v) >= 1000:
        return f"{v:,.0f}"
    if abs(v) >= 10:
        return f"{v:.1f}"
    return f"{v:.3g}"


def main(src, dst):
    doc = json.load(open(src))
    runs = {}
    errors = {}
    for b in doc["benchmarks"]:
        # Run settings such as "/min_time:2.000" are not part of what a goal names.
        name = "/".join(part for part in b.get("run_name", b["name"]).split("/")
                        if not part.startswith(("min_time:", "repeats:")))
        if b.get("error_occurred"):
            errors[name] = b.get("error_message", "error")
            continue
        if b.get("run_type") == "aggregate":
            continue
        runs.setdefault(name, []).append(b)
    ctx = doc["context"]
    lines = ["# Benchmark results", "",
             "Written by `bash scripts/bench.sh` from the bench binary's JSON output (release",
             "build, the `Goal_*` family, 3 repetitions; each figure is the median of the",
             "repetitions). Baselines are measured in the same run on equal work.", "",
             f"- Date: {ctx.get('date', '?')}",
             f"- Cores: {ctx.get('num_cpus', '?')} at {ctx.get('mhz_per_cpu', '?')} MHz,"
             f" load average {', '.join(fmt(x) for x in ctx.get('load_avg', []))}",
             f"- Benchmark library build: {ctx.get('library_build_type', '?')}", "",
             "| benchmark | counter | figure | goal | met |", "|---|---|---|---|---|"]
    missing = []
    for name, counters in GOALS.items():
        if name in errors:
            lines.append(f"| `{name}` | — | error: {errors[name]} | | no |")
            continue
        if name not in runs:
            missing.append(name)
            continue
        for counter, test, goal in counters:
            values = [r[counter] for r in runs[name] if counter in r]
            if not values:
                continue
            v = statistics.median(values)
            met = "" if test is None else ("yes" if test(v) else "**no**")
            lines.append(f"| `{name}` | {counter} | {fmt(v)} | {goal} | {met} |")
    if missing:
        lines += ["", "Not in this run: " + ", ".join(f"`{m}`" for m in missing) + "."]
    open(dst, "w").write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
