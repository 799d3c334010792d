#!/usr/bin/env bash
# Renders every image test's frame and stores it as the new reference picture
# (tests/platform/render/gl/reference/). A picture that differs from the stored one only by
# the renderer's rounding (no channel by more than 3) is left as it is, so a rerun on
# unchanged code changes no file. Run after a change that is meant to alter them, then look
# at the pictures before committing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target test_platform_render_gl
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe BF_UPDATE_REFERENCES=1
export BF_CONTENT_DIR="$PWD/content"
xvfb-run -a -s '-screen 0 1280x720x24' build/dev/test_platform_render_gl --gtest_filter='*Reference*'
git status --short tests/platform/render/gl/reference/
