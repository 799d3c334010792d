#!/usr/bin/env bash
# Builds the browser build and measures it in the machine's Chromium (bench/web/web_bench.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh --build-only
exec node bench/web/web_bench.mjs build/web
