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
# The image tests need a display: a virtual one, drawn by Mesa's software renderer.
xvfb-run -a -s '-screen 0 1280x720x24' ctest --preset "$PRESET"
