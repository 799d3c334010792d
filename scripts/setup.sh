#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config
  nlohmann-json3-dev rapidjson-dev libglm-dev libstb-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev
  libepoxy-dev libglfw3-dev libx11-dev libtinygltf-dev fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  libopenal-dev libopenal1
  clang-format clang-tidy
  clang libclang-rt-14-dev
)
# The browser build and its tests (scripts/web.sh runs `setup.sh web`).
WEB=0
[ "${1:-}" = "web" ] && WEB=1
[ "$WEB" = 1 ] && PACKAGES+=(emscripten node-acorn chromium)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# Node and npm run the browser tests; any Node of 18 or later does, Debian 12's or another
# (package.json pins a driver that still runs on 18).
[ "$WEB" = 1 ] && ! command -v npm >/dev/null && missing+=(nodejs npm)

# The browser tests' driver, from the npm registry into ./node_modules as package-lock.json
# pins it (no browser download: it drives the machine's Chromium). A driver of another
# version is replaced.
install_node_modules() (
  [ "$WEB" = 1 ] || exit 0
  cd "$(dirname "$0")/.."
  want=$(node -p 'require("./package.json").devDependencies["playwright-core"]')
  have=$(node -p 'require("./node_modules/playwright-core/package.json").version' 2>/dev/null || true)
  [ "$want" = "$have" ] && return 0
  echo "setup: installing the npm packages of package-lock.json"
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
)

if [ ${#missing[@]} -eq 0 ]; then
  install_node_modules
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  SUDO="sudo"
else
  echo "setup: missing packages: ${missing[*]}" >&2
  echo "setup: run this as root, then try again:" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "setup: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
install_node_modules
