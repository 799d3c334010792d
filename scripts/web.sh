#!/usr/bin/env bash
# Builds the browser build into build/web/ (bikefactory.html, .js, .wasm, .data) and serves it
# on http://127.0.0.1:PORT/ (PORT from $BF_WEB_PORT, 8080 by default).
#   --build-only  build and stop
#   --test        build, then run the browser tests in Chromium
set -euo pipefail
cd "$(dirname "$0")/.."
MODE="${1:-serve}"
bash scripts/setup.sh web
# Debian's emscripten finds Debian's JavaScript parser for its optimiser only through this.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cmake --preset web >/dev/null
cmake --build --preset web
ln -sf bikefactory.html build/web/index.html
case "$MODE" in
  --build-only) exit 0 ;;
  --test)
    # The page's state hashes are compared with the native game's (the dev build's).
    cmake --preset dev >/dev/null
    cmake --build --preset dev --target bikefactory
    node tests/web/browser_test.mjs build/web
    # The first level finished by touch: minutes with the software renderer.
    exec node tests/web/level_test.mjs build/web ;;
  serve|--serve)
    PORT="${BF_WEB_PORT:-8080}"
    echo "serving the game on http://127.0.0.1:$PORT/"
    exec python3 -m http.server "$PORT" --bind 127.0.0.1 --directory build/web ;;
  *) echo "usage: scripts/web.sh [--build-only|--test]" >&2; exit 2 ;;
esac
