#!/usr/bin/env bash
# Installs what is missing and builds everything; opens every window on a virtual X server and
# saves its screenshot (tools/smoke.sh, in build-test/screenshots) and drives the two programs
# through the user's journeys (tests/journeys/run.sh, in build-test/journeys), both on the
# optimised build; then builds every test program and the fuzz replays with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs them with CTest (windows on the offscreen platform, fonts
# pinned from packaged font files).
# VX5_SKIP_SANITIZE=1: the tests are built and run in the optimised build instead.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
# Line tables only (-g1): stacks of a failure still name files and lines, at a fraction of the
# compile and link time of full debug information. The build compiles through ccache where the
# machine has it (cmake/VX5Helpers.cmake).
#
# Every test program is built once: in the sanitizer build, which CTest runs. The optimised
# build gives the programs the smoke run and the journeys drive, the tools and the benchmarks
# (built, not run). With VX5_SKIP_SANITIZE=1 the optimised build builds and runs the tests.
sanitize=1
[ "${VX5_SKIP_SANITIZE:-0}" = 1 ] && sanitize=0
testPrograms=ON
[ $sanitize = 1 ] && testPrograms=OFF

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
  -DVX5_BUILD_TEST_PROGRAMS=$testPrograms >/dev/null
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"

echo "== Window smoke run under Xvfb (screenshots in build-test/screenshots) =="
tools/smoke.sh build-test

echo "== Journeys: both programs driven as a user does, each on an X server of its own =="
tests/journeys/run.sh build-test

if [ $sanitize = 1 ]; then
  echo "== Every test program and the fuzz replays with AddressSanitizer and UndefinedBehaviorSanitizer =="
  pattern='^(platform|swf|model|effects|devices|app|gui|switcher)_test_|_replay$'
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    -DVX5_SANITIZE=ON -DVX5_BUILD_BENCH=OFF >/dev/null
  mapfile -t targets < <(ctest --test-dir build-asan -N -R "$pattern" | sed -n 's/^ *Test *#[0-9]*: *//p')
  cmake --build build-asan -j "$jobs" --target "${targets[@]}"
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" -R "$pattern"
fi
