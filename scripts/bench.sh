#!/usr/bin/env bash
# Builds the release preset, runs the goal benchmarks three times and writes
# bench/RESULTS.md from their JSON output. Extra arguments go to the bench binary.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target bench
out="build/release/goal-results.json"
# Goal_RenderFrame draws with Mesa's software renderer on a virtual display when there is none.
display=()
[ -n "${DISPLAY:-}" ] || display=(xvfb-run -a -s '-screen 0 1280x720x24')
LIBGL_ALWAYS_SOFTWARE=1 BF_CONTENT_DIR="$PWD/content" "${display[@]}" build/release/bench \
  --benchmark_filter='^Goal_' \
  --benchmark_repetitions=3 --benchmark_out="$out" --benchmark_out_format=json "$@" \
  > build/release/goal-results.txt 2>&1 || { cat build/release/goal-results.txt >&2; exit 1; }
python3 tools/bench_results.py "$out" bench/RESULTS.md
echo "bench: wrote bench/RESULTS.md"
