#!/usr/bin/env bash
# Makes the tile icons of the effects again (resources/gfx/eef*.gif) from the effects of
# this tree; commit what changes. Run after an effect or the catalogue changed.
#   tools/effecticons.sh [build folder]        (default: build-dev)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-dev}
cmake --build "$build" --target vx5effecticons >/dev/null
"$build/bin/vx5effecticons" resources/gfx
