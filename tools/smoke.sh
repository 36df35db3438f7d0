#!/usr/bin/env bash
# The screenshot smoke run: every window of the program opened with sample data on a
# virtual X server (Xvfb, Qt's xcb platform), each saved as <form>.png in
# <build folder>/screenshots. Fails when a window does not open or shows one flat colour.
#   tools/smoke.sh [build folder]        (default: build-test)
# VX5_SMOKE_LANGUAGE=FR (or PL) shows the windows in that language instead of English.
# Adding a window: one line in tools/smoke/Usmokewindows.cpp (see its header).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-test}
cmake --build "$build" --target vx5smoke >/dev/null
out="$build/screenshots"
rm -rf "$out"
mkdir -p "$out"
if ! command -v xvfb-run >/dev/null; then
  echo "smoke: xvfb-run is missing (tools/deps.sh installs it)" >&2
  exit 1
fi
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$build/bin/vx5smoke" "$out"
