#!/usr/bin/env bash
# Plays every shipped scenario script in a loop for MINUTES (default 2) in one process of the
# asan build, with a small quarantine so that real growth shows. Fails on any sanitizer
# report, a failing script, or resident memory growing more than 10% after the first minute.
#
#   bash scripts/soak.sh [MINUTES]
set -euo pipefail
cd "$(dirname "$0")/.."
MINUTES="${1:-2}"
case "$MINUTES" in
  ''|*[!0-9.]*) echo "usage: bash scripts/soak.sh [MINUTES]" >&2; exit 2 ;;
esac

bash scripts/setup.sh
cmake --preset asan >/dev/null
cmake --build --preset asan --target soak >/dev/null
export ASAN_OPTIONS="quarantine_size_mb=1:detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# Everything the run writes goes to the log; its verdict, or on failure the log's end with
# any sanitizer report, is shown.
log=build/asan/soak.log
if build/asan/soak --minutes "$MINUTES" scenarios/*.scenario >"$log" 2>&1; then
  grep '^soak: ' "$log"
else
  status=$?
  grep -v '^\[engine\] info: ' "$log" | tail -n 60 >&2
  echo "soak: FAILED (exit $status; log: $log)" >&2
  exit 1
fi
