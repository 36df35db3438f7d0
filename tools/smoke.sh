#!/usr/bin/env bash
# The screenshot smoke run: every window of the program opened with sample data on a
# virtual X server (Xvfb, Qt's xcb platform), each saved as <form>.png in
# <build folder>/screenshots. Fails when a window does not open or shows one flat colour.
#   tools/smoke.sh [build folder]        (default: build-test)
# VX5_SMOKE_LANGUAGE=FR (or PL) shows the windows in that language instead of English.
# Adding a window: one line in tools/smoke/Usmokewindows.cpp (see its header).
# Then the program itself runs as a user starts it, with a prepared config.xml and the sample
# composition on its command line: its main window must come up and stay up.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-test}
cmake --build "$build" --target vx5smoke VX5 >/dev/null
out="$build/screenshots"
rm -rf "$out"
mkdir -p "$out"
if ! command -v xvfb-run >/dev/null; then
  echo "smoke: xvfb-run is missing (tools/deps.sh installs it)" >&2
  exit 1
fi
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$build/bin/vx5smoke" "$out"

prog=$(mktemp -d)
trap 'rm -rf "$prog"' EXIT
sample=$(QT_QPA_PLATFORM=offscreen "$build/bin/vx5smoke" --prepare-program "$prog")
QT_QPA_PLATFORM=xcb VX5_CONFIG_HOME="$prog/config" VX5_DOCUMENTS_HOME="$prog/documents" \
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash -c '
    "$1" "$2" &
    pid=$!
    # The main window: a window of that title and of the main window'"'"'s size (a message box
    # carries the same title).
    main_window() {
      for w in $(xdotool search --onlyvisible --name "^KRV VexoStudio 5$" 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        [ "$WIDTH" -ge 800 ] && return 0
      done
      return 1
    }
    shown=0
    for _ in $(seq 60); do
      if main_window; then shown=1; break; fi
      sleep 0.5
    done
    if [ "$shown" != 1 ]; then
      echo "smoke: the program did not show its main window" >&2
      kill "$pid" 2>/dev/null
      exit 1
    fi
    sleep 1
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "smoke: the program ended by itself" >&2
      exit 1
    fi
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "smoke: the program showed its main window with $2"
  ' smoke "$build/bin/VX5" "$sample"
