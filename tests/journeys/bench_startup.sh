#!/usr/bin/env bash
# Start-up time of the editor to its shown main window against a bare Qt main window started
# the same way (same X server, same fresh home, same look-in switch), measured from the start
# of the process to the first drawing of the window (the programs' shown.log). With J_OLD, the
# editor of that build folder (a previous build) starts in turn with this one, in the same
# home, and the two are compared.
#   J_BUILD=build-dev [J_OLD=../old/build-dev] tests/journeys/bench_startup.sh [runs]   (default 7)
source "$(dirname "$0")/lib.sh"
runs=${1:-7}
j_begin
# The editor's first start (the question and the size) once, so that later starts go straight
# to the main window.
j_start_vx5 4 1
j_menu Plik1 acClose
j_wait_exit vx5

# j_startup_ms NAME BINARY WINDOW: milliseconds from the start to the window's first drawing.
j_startup_ms()
{
  local name=$1 binary=$2 window=$3
  j_start "$name" "$binary" >&2
  j_wait_for "$window drawn" grep -qs " expose $window " "${J_PROBE[$name]}/shown.log"
  local drawn
  drawn=$(grep -m1 " expose $window " "${J_PROBE[$name]}/shown.log" | cut -d' ' -f1)
  j_quit "$name" >/dev/null
  echo $(( drawn - J_STARTED[$name] ))
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

editor=()
bare=()
old=()
for i in $(seq "$runs"); do
  editor+=("$(j_startup_ms vx5 "$J_BIN/VX5" fMain)")
  bare+=("$(j_startup_ms bare "$J_BIN/vx5barewindow" fBare)")
  if [ -n "${J_OLD:-}" ]; then
    old+=("$(j_startup_ms vx5 "$J_OLD/bin/VX5" fMain)")
  fi
done
e=$(printf '%s\n' "${editor[@]}" | median)
b=$(printf '%s\n' "${bare[@]}" | median)
echo "editor to its drawn main window: ${editor[*]} ms (median $e)"
echo "bare Qt main window:             ${bare[*]} ms (median $b)"
awk -v e="$e" -v b="$b" 'BEGIN { printf "ratio %.2f (goal at most 2)\n", e / b }'
if [ -n "${J_OLD:-}" ]; then
  o=$(printf '%s\n' "${old[@]}" | median)
  echo "previous build's editor:         ${old[*]} ms (median $o)"
  awk -v e="$e" -v o="$o" 'BEGIN { printf "this build against the previous one %.2f (goal at most 1)\n", e / o }'
fi
