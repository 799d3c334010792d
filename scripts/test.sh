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
ctest --preset "$PRESET"
