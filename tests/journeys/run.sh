#!/usr/bin/env bash
# Runs the whole-program journeys: each script tests/journeys/j*.sh on an X server of its own
# with fresh folders, several side by side; a journey's output, files and screenshots stay in
# <build>/journeys/<journey>/.
#   tests/journeys/run.sh [build folder] [journey ...]     (default: build-test, every journey)
#   tests/journeys/run.sh [build folder] --readme          the README's screenshots again
# A journey that finds a part of the program it drives missing ends as skipped (status 77).
# J_JOBS journeys run at once (default: the number of processors); J_TIMEOUT is the longest
# wait of one step in seconds. A failed journey runs once more alone (J_RETRY=0: not); the
# summary names every first failure with its reason, also when the second run passed.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
build=${1:-build-test}
[ $# -gt 0 ] && shift
build=$(cd "$build" && pwd)
export J_BUILD=$build

for tool in Xvfb xdotool jq; do
  if ! command -v "$tool" >/dev/null; then
    echo "journeys: $tool is missing (tools/deps.sh installs it)" >&2
    exit 1
  fi
done
cmake --build "$build" --target VX5 VXSwitcher5 vx5sim vx5journeytool vx5barewindow >/dev/null

readme=0
if [ "${1:-}" = --readme ]; then
  readme=1
  shift
fi

journeys=()
if [ $# -gt 0 ]; then
  for j in "$@"; do
    journeys+=("$(ls tests/journeys/"$j"*.sh | head -n1)")
  done
elif [ $readme = 1 ]; then
  mapfile -t journeys < <(grep -l '^j_readme_shot' tests/journeys/j*.sh)
else
  mapfile -t journeys < <(ls tests/journeys/j*.sh)
fi

mkdir -p "$build/journeys"
jobs=${J_JOBS:-$(nproc)}
declare -A running=()
failed=()
skipped=()
passed=0
started=$(date +%s)

finish_one()
{
  local pid=$1
  local name=${running[$pid]}
  unset "running[$pid]"
  local status=0
  wait "$pid" || status=$?
  if [ $status -eq 0 ]; then
    passed=$((passed + 1))
    echo "journey $name: passed"
  elif [ $status -eq 77 ]; then
    skipped+=("$name")
    echo "journey $name: skipped ($(grep -m1 'SKIPPED' "$build/journeys/$name.log" | sed 's/.*SKIPPED: //'))"
  else
    failed+=("$name")
    echo "journey $name: FAILED (log: $build/journeys/$name.log)"
    sed 's/^/    /' "$build/journeys/$name.log" | tail -n 40
  fi
}

for script in "${journeys[@]}"; do
  name=$(basename "$script" .sh)
  while [ ${#running[@]} -ge "$jobs" ]; do
    wait -n -p done_pid || true
    finish_one "$done_pid"
  done
  J_NAME=$name J_README=$readme bash "$script" >"$build/journeys/$name.log" 2>&1 &
  running[$!]=$name
done
while [ ${#running[@]} -gt 0 ]; do
  wait -n -p done_pid || true
  finish_one "$done_pid"
done

# A journey drives real windows through a real X server with fixed waits for each step; on a
# loaded machine a step can miss its wait. A failed journey runs once more, alone, and the
# log says so: a fault of the program fails it again.
first_failures=()
if [ ${#failed[@]} -gt 0 ] && [ "${J_RETRY:-1}" = 1 ]; then
  again=("${failed[@]}")
  first_failures=("${failed[@]}")
  failed=()
  for name in "${again[@]}"; do
    mv "$build/journeys/$name.log" "$build/journeys/$name.first.log"
    echo "journey $name: running it again alone"
    J_NAME=$name J_README=$readme bash "tests/journeys/$name.sh" >"$build/journeys/$name.log" 2>&1 &
    running[$!]=$name
    wait -n -p done_pid || true
    finish_one "$done_pid"
  done
fi

if [ $readme = 1 ] && [ ${#failed[@]} -eq 0 ]; then
  mkdir -p "$root/docs/screenshots"
  cp "$build"/journeys/*/readme/*.png "$root/docs/screenshots/"
  echo "README screenshots written to docs/screenshots"
fi
# A retry that passed hides a race, not a success: every first failure is named here.
if [ ${#first_failures[@]} -gt 0 ]; then
  echo "journeys: first failures (each ran once more alone):"
  for name in "${first_failures[@]}"; do
    if [[ " ${failed[*]} " == *" $name "* ]]; then verdict="failed again"; else verdict="passed alone"; fi
    reason=$(grep -m1 'FAILED: ' "$build/journeys/$name.first.log" | sed 's/.*FAILED: //' || true)
    echo "  $name ($verdict): ${reason:-no reason in the log} (log: $build/journeys/$name.first.log)"
  done
fi
echo "journeys: $(( $(date +%s) - started )) s"
echo "journeys: ${passed} passed, ${#failed[@]} failed, ${#skipped[@]} skipped"
[ ${#failed[@]} -eq 0 ]
