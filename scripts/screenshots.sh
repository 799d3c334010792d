#!/usr/bin/env bash
# Makes the README's pictures (docs/*.png): builds the game (release) and plays
# scenarios/screenshots.scenario in a 1920x1080 window, on a virtual display when there is
# no display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target bikefactory
mkdir -p docs
run=(./build/release/bikefactory --scenario scenarios/screenshots.scenario --window 1920x1080)
if [ -n "${DISPLAY:-}" ]; then
  "${run[@]}"
else
  xvfb-run -a -s '-screen 0 1920x1080x24 -nolisten tcp' "${run[@]}"
fi
ls -l docs/*.png
