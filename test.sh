#!/usr/bin/env bash
# Installs what is missing, builds everything once with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test program and the fuzz replays with CTest (windows on
# the offscreen platform, fonts pinned from packaged font files), opens every window on a virtual
# X server and saves its screenshot (tools/smoke.sh, in build-test/screenshots), and drives the
# two programs through the user's journeys (tests/journeys/run.sh, in build-test/journeys), all on
# that one build: a sanitizer report anywhere fails the run.
# VX5_SKIP_SANITIZE=1: the same on an optimised build without the sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
# Line tables only (-g1): stacks of a failure still name files and lines, at a fraction of the
# compile and link time of full debug information. The build compiles through ccache where the
# machine has it, and each library's units in batches (cmake/VX5Helpers.cmake).
if [ "${VX5_SKIP_SANITIZE:-0}" = 1 ]; then
  flags=(-DVX5_SANITIZE=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
else
  flags=(-DVX5_SANITIZE=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")
  # Leaks are not checked (Qt keeps some memory to the end by design); any other report stops
  # the program that made it, which fails its test, the smoke run or its journey.
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}" >/dev/null
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"

echo "== Window smoke run under Xvfb (screenshots in build-test/screenshots) =="
tools/smoke.sh build-test

echo "== Journeys: both programs driven as a user does, each on an X server of its own =="
tests/journeys/run.sh build-test
