#!/usr/bin/env bash
# Installs what is missing, builds and starts the editor. Arguments go to the editor.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX5_BUILD_TESTS=OFF -DVX5_BUILD_BENCH=OFF >/dev/null
cmake --build build --target VX5 VXSwitcher5
exec build/bin/VX5 "$@"
