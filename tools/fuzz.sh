#!/bin/sh
# Runs one fuzz target with libFuzzer for a while on a copy of its seed corpus.
#   tools/fuzz.sh TARGET SECONDS [JOBS]     e.g. tools/fuzz.sh fuzz_composition 600
# With JOBS, that many fuzzing processes share the corpus (libFuzzer's fork mode).
# Builds with clang in build-fuzz (VX5_BUILD_FUZZ=ON); every library is built with coverage
# and the address and undefined-behaviour sanitizers, so the fuzzer sees into the readers.
# Findings go to build-fuzz/findings/TARGET.
set -eu
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: $0 TARGET SECONDS [JOBS]" >&2
    exit 2
fi
target=$1
seconds=$2
jobs=${3:-1}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"

CC=${CC:-clang} CXX=${CXX:-clang++} cmake -S "$root" -B "$build" -G Ninja \
    -DVX5_BUILD_FUZZ=ON -DVX5_BUILD_BENCH=OFF -DVX5_WERROR=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -Wno-unknown-warning-option" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" --target "$target" -j4

work="$build/corpus/$target"
findings="$build/findings/$target"
mkdir -p "$work" "$findings"
if [ -d "$root/fuzz/corpus/$target" ]; then
    cp -n "$root/fuzz/corpus/$target"/* "$work"/ 2>/dev/null || true
fi

fork=""
if [ "$jobs" -gt 1 ]; then
    fork="-fork=$jobs"
fi
cd "$findings"
# The address sanitizer at full speed: no allocation stacks (recording them at every
# allocation costs three times the target itself in the Qt-heavy readers; a report keeps the
# stack of the fault, and replaying the finding with the target's _replay program of a
# sanitizer build gives the allocation's), no filling of large allocations, a small
# quarantine and no returning of freed memory to the system (the decoders and the Flash
# renderer allocate and free large buffers for every input). Options given in ASAN_OPTIONS
# come after these and win.
ASAN_OPTIONS="malloc_context_size=0:max_malloc_fill_size=0:quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
    QT_QPA_PLATFORM=offscreen \
    "$build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 $fork \
    -rss_limit_mb=2048 -artifact_prefix="$findings/" "$work"
