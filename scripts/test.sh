#!/usr/bin/env bash
# Builds everything with the dev preset and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
PRESET="${1:-dev}"
bash scripts/setup.sh
bash tools/check_format.sh
python3 tools/check_layers.py
cmake --preset "$PRESET" >/dev/null
cmake --build --preset "$PRESET"
# Lint reads the dev build's compile commands; the other presets compile the same sources.
if [ "$PRESET" = dev ]; then python3 tools/check_tidy.py build/dev; fi
# The image tests need a display: a virtual one, drawn by Mesa's software renderer. The
# search for a free display number starts at a random one, so that runs started together
# on one machine do not both take the first free number.
xvfb-run -a -n $((100 + RANDOM % 4000)) -s '-screen 0 1280x720x24 -nolisten tcp' \
  ctest --preset "$PRESET"
