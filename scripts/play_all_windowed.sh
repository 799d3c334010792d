#!/usr/bin/env bash
# Plays every scenario script that passes headless (scenarios/*.scenario and
# scenarios/levels/*.scenario) once more in a desktop window of each player's screen size,
# and lists the ones that fail there.
#
#   bash scripts/play_all_windowed.sh [--quick] [--jobs N] [--sizes "WxH WxH"] [PATTERN...]
#
# PATTERN picks scripts whose path contains it (all by default); --sizes defaults to
# "1280x720 2340x1080"; --jobs (default 2) plays that many at once. Without a display the
# windows open on a virtual one. A window draws every frame, which Mesa's software renderer
# does a few times a second: all scripts then take hours. --quick plays them headless on a
# screen of each size instead, in a minute or two: the window's size is the screen the game
# lays out on, and drawing is all a window adds. Logs go to /tmp/bf-windowed-*/.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
jobs=2
sizes="1280x720 2340x1080"
patterns=()
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1 ;;
    --jobs) jobs="$2"; shift ;;
    --sizes) sizes="$2"; shift ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    *) patterns+=("$1") ;;
  esac
  shift
done

if [ "$quick" = 0 ] && [ -z "${DISPLAY:-}" ]; then
  largest=$(tr ' ' '\n' <<<"$sizes" | sort -t x -k1,1n | tail -1)
  exec xvfb-run -a -n $((100 + RANDOM % 4000)) -s "-screen 0 ${largest}x24 -nolisten tcp" \
    bash "$0" --jobs "$jobs" --sizes "$sizes" "${patterns[@]}"
fi

cmake --preset dev >/dev/null
cmake --build --preset dev --target bikefactory >/dev/null
game=build/dev/bikefactory

scripts=()
for f in scenarios/*.scenario scenarios/levels/*.scenario; do
  if [ ${#patterns[@]} -eq 0 ]; then scripts+=("$f"); continue; fi
  for p in "${patterns[@]}"; do
    if [[ "$f" == *"$p"* ]]; then scripts+=("$f"); break; fi
  done
done
[ ${#scripts[@]} -gt 0 ] || { echo "no scenario script matches: ${patterns[*]}"; exit 2; }

logs=$(mktemp -d /tmp/bf-windowed-XXXXXX)
export game logs quick

# One script at one size ("headless" for the reference run); writes SIZE<TAB>SCRIPT to the
# failures list when it does not end with every expectation held.
play_one() {
  local size="$1" script="$2"
  local log="$logs/$(basename "$(dirname "$script")")-$(basename "$script" .scenario)-$size.log"
  local args=(--scenario "$script")
  if [ "$size" != headless ]; then
    if [ "$quick" = 1 ]; then args+=(--screen "$size"); else args+=(--window "$size"); fi
  fi
  if ! "$game" "${args[@]}" >"$log" 2>&1; then
    printf '%s\t%s\n' "$size" "$script" >>"$logs/failures"
  fi
}
export -f play_one
touch "$logs/failures"

printf '%s\n' "${scripts[@]}" | xargs -P "$jobs" -I{} bash -c 'play_one headless "$1"' _ {}
mapfile -t broken < <(cut -f2 "$logs/failures")
runs=()
for f in "${scripts[@]}"; do
  skip=0
  for b in "${broken[@]}"; do [ "$b" = "$f" ] && skip=1; done
  [ "$skip" = 1 ] && continue
  for s in $sizes; do runs+=("$s $f"); done
done
where=$([ "$quick" = 1 ] && echo "headless on a screen" || echo "in a window")
echo "${#scripts[@]} scripts, ${#broken[@]} failing headless; ${#runs[@]} runs $where of $sizes"
printf '%s\n' "${runs[@]}" | xargs -P "$jobs" -I{} bash -c 'play_one $1' _ {}

status=0
if [ ${#broken[@]} -gt 0 ]; then
  echo "failing headless already (not played further):"
  printf '  %s\n' "${broken[@]}"
fi
if grep -qv '^headless' "$logs/failures"; then
  status=1
  echo "failing $where of a player's size:"
  grep -v '^headless' "$logs/failures" | sort | while IFS=$'\t' read -r size script; do
    log="$logs/$(basename "$(dirname "$script")")-$(basename "$script" .scenario)-$size.log"
    echo "  $size  $script"
    grep -m 3 -E '\.scenario:[0-9]+: ' "$log" | sed 's/^/      /' || true
  done
else
  echo "every script that passes headless passes $where of each size"
fi
echo "logs: $logs"
exit $status
