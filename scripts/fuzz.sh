#!/usr/bin/env bash
# Fuzzes every target in fuzz/ for SECONDS each (default 60) with libFuzzer under ASan and
# UBSan (clang, float-to-int casts checked). The seed corpora in fuzz/corpus are read, never
# written; new inputs, logs and crashes go to build/fuzz/runs/TARGET. A crash prints the
# input file and a one-line command that reproduces it.
#
#   bash scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-60}"
case "$SECONDS_EACH" in
  ''|*[!0-9]*) echo "usage: bash scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac

bash scripts/setup.sh
root="$PWD"
cmake --preset fuzz >/dev/null
if ! cmake --build --preset fuzz >"$root/build/fuzz/build.log" 2>&1; then
  tail -n 30 "$root/build/fuzz/build.log" >&2
  echo "fuzz: the fuzz build failed (log: build/fuzz/build.log)" >&2
  exit 1
fi
runs="$root/build/fuzz/runs"
passed=0
failed=0
for src in fuzz/fuzz_*.cpp; do
  name="$(basename "$src" .cpp)"
  target="${name#fuzz_}"
  work="$runs/$target"
  rm -rf "$work/artifacts"
  mkdir -p "$work/corpus" "$work/artifacts"
  dict=()
  [ -f "fuzz/dict/$target.dict" ] && dict=("-dict=$root/fuzz/dict/$target.dict")
  if "$root/build/fuzz/$name" "${dict[@]}" -max_total_time="$SECONDS_EACH" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
      "$work/corpus" "$root/fuzz/corpus/$target" >"$work/log" 2>&1; then
    runs_done="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log" | grep -o '[0-9]*$' || true)"
    echo "fuzz: $target: clean, ${runs_done:-?} inputs in ${SECONDS_EACH} s"
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    input="$(ls -t "$work"/artifacts/* 2>/dev/null | head -n 1 || true)"
    echo "fuzz: $target: FAILED (log: $work/log)"
    grep -E "ERROR: |runtime error|what\(\)|SUMMARY" "$work/log" | head -n 8 | sed 's/^/  /'
    if [ -n "$input" ]; then
      echo "fuzz: input: $input"
      echo "fuzz: reproduce: $root/build/fuzz/$name $input"
    fi
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
