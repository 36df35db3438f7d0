# The driving helper of the journeys: sourced by every journey script (tests/journeys/j*.sh),
# which then reads as a list of user steps.
#
# A journey runs on an X server of its own (Xvfb, no window manager), with a fresh home,
# configuration, documents and runtime folder under <build>/journeys/<journey>/. The programs
# are started as separate processes with VX5_INTROSPECT set: on SIGUSR1 they write the visible
# windows and widgets with their screen rectangles as JSON lines (app/Uintrospection.h), on
# SIGUSR2 a picture of the screen. Widgets are found by object name there; input is real X
# input (xdotool): clicks, typed text, key chords, press-hold-move-release drags.
#
# A journey fails at the first unexpected window or message box, when a program dies on a
# signal or reports a sanitizer error, and when anything waited for does not come within
# J_TIMEOUT seconds. Screenshots of the key steps go to <build>/journeys/<journey>/shots/.
#
#   source "$(dirname "$0")/lib.sh"
#   j_begin
#   j_start vx5 "$J_BIN/VX5"
#   j_await_window fMain
#   j_click acSave
#   j_shot saved
#   j_quit vx5
#   j_end
#
# The program a step talks to is the last one started, or the one named by j_use. Steps that
# change what later steps rely on (which windows are expected, how a program ended) run in the
# journey's own shell, so their results come in variables (J_STATUS, J_TEXT), not as output.

set -euo pipefail

J_SRC=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
J_BUILD=${J_BUILD:?J_BUILD names the build folder}
J_BIN=$J_BUILD/bin
J_NAME=${J_NAME:-$(basename "$0" .sh)}
J_OUT=$J_BUILD/journeys/$J_NAME
J_TIMEOUT=${J_TIMEOUT:-20}
J_HOME=$J_OUT/home
J_DOCS=$J_HOME/Documents
J_CONFIG=$J_HOME/.config

declare -A J_PID=() J_PROBE=() J_ALLOW=() J_STARTED=() J_EXITED=()
J_PROG=
J_XVFB=
J_SIM=
J_SIM_PORT=
J_SIM_RECORD=
J_SHOTS=0
J_LAST=
J_STATUS=
J_TEXT=
# Progress windows that come and go by themselves during a step (a composition read or
# written on a worker thread): expected at any time.
J_TRANSIENT=" fCompoLoad fCompoSave "
J_FAILING=0

# ---- reporting ----------------------------------------------------------------------------

j_step() { printf '[%s] %s\n' "$J_NAME" "$*"; }

# Ends the journey as failed: what was asked, the windows on the screen, the programs' error
# output, and a last screenshot.
j_fail()
{
  [ "$J_FAILING" = 1 ] && exit 1
  J_FAILING=1
  printf '[%s] FAILED: %s\n' "$J_NAME" "$*" >&2
  local p
  for p in "${!J_PID[@]}"; do
    if j_running "$p"; then
      J_PROG=$p
      if j_dump_raw 5; then
        echo "  windows of $p:" >&2
        jq -r 'select(.kind=="window") | "    \(.name) (\(.class)) \"\(.title)\" \(.text // "")"' "$J_LAST" >&2 || true
        j_shot_raw "$J_OUT/shots/failure-$p.png" 5 || true
      fi
    fi
    if [ -s "$J_OUT/$p.err" ]; then
      echo "  last error output of $p:" >&2
      tail -n 15 "$J_OUT/$p.err" | sed 's/^/    /' >&2
    fi
  done
  exit 1
}

# ---- the journey's world ------------------------------------------------------------------

# Fresh folders and an X server of our own; everything is stopped when the script ends.
j_begin()
{
  rm -rf "$J_OUT"
  mkdir -p "$J_OUT/shots" "$J_DOCS" "$J_CONFIG" "$J_HOME/.local/share" "$J_OUT/runtime" "$J_OUT/files"
  chmod 700 "$J_OUT/runtime"
  trap j_cleanup EXIT
  # -displayfd: the server picks a free display number itself and writes it once it listens,
  # so journeys started side by side never race for one.
  Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp -noreset 9>"$J_OUT/display" >"$J_OUT/xvfb.log" 2>&1 &
  J_XVFB=$!
  j_wait_for "the X server" test -s "$J_OUT/display"
  DISPLAY=:$(tr -d '\n' <"$J_OUT/display")
  export DISPLAY
  export HOME=$J_HOME XDG_CONFIG_HOME=$J_CONFIG XDG_DATA_HOME=$J_HOME/.local/share XDG_RUNTIME_DIR=$J_OUT/runtime
  export XDG_CACHE_HOME=$J_HOME/.cache
  unset VX5_CONFIG_HOME VX5_DOCUMENTS_HOME VX5_PROGRAM_DIR VX5_RUNTIME_HOME XDG_CURRENT_DESKTOP
  export QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL=C.UTF-8
  # A crash is seen by its signal; no core files fill the build folder.
  ulimit -c 0
  cd "$J_OUT"
  j_step "display $DISPLAY, folders in $J_OUT"
}

j_cleanup()
{
  local status=$?
  local p
  for p in "${!J_PID[@]}"; do
    kill "${J_PID[$p]}" 2>/dev/null || true
  done
  if [ -n "$J_SIM" ]; then kill "$J_SIM" 2>/dev/null || true; fi
  sleep 0.2
  for p in "${!J_PID[@]}"; do
    kill -9 "${J_PID[$p]}" 2>/dev/null || true
  done
  if [ -n "$J_XVFB" ]; then kill "$J_XVFB" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  exit $status
}

# The journey passed: every program it started has ended or is ended now without a crash.
j_end()
{
  local p
  for p in "${!J_PID[@]}"; do
    if j_running "$p"; then
      j_quit "$p"
    fi
  done
  j_step "passed (${J_SHOTS} screenshots in $J_OUT/shots)"
}

# Repeats a command until it succeeds, at most J_TIMEOUT seconds (or $J_WAIT when set).
j_wait_for()
{
  local what=$1
  shift
  local limit=$(( $(date +%s%N) / 1000000 + ${J_WAIT:-$J_TIMEOUT} * 1000 ))
  until "$@"; do
    if [ $(( $(date +%s%N) / 1000000 )) -gt "$limit" ]; then
      j_fail "waited in vain for $what"
    fi
    sleep 0.05
  done
}

# ---- programs -----------------------------------------------------------------------------

# j_start NAME BINARY [ARGUMENTS...]: starts a program of the journey; NAME is how steps name
# it. The program's windows must be announced (j_await_window) before they appear.
j_start()
{
  local name=$1 binary=$2
  shift 2
  local probe=$J_OUT/probe-$name
  rm -rf "$probe"
  J_PROBE[$name]=$probe
  J_ALLOW[$name]=" "
  J_STARTED[$name]=$(( $(date +%s%N) / 1000000 ))
  VX5_INTROSPECT=$probe "$binary" "$@" >"$J_OUT/$name.out" 2>"$J_OUT/$name.err" &
  J_PID[$name]=$!
  unset "J_EXITED[$name]"
  J_PROG=$name
  j_step "started $name (pid ${J_PID[$name]})"
  # Signals are answered once the program says so; it may also end before that.
  local limit=$(( $(date +%s) + J_TIMEOUT ))
  until [ -e "$probe/ready" ]; do
    if ! kill -0 "${J_PID[$name]}" 2>/dev/null; then
      return 0
    fi
    [ "$(date +%s)" -gt "$limit" ] && j_fail "$name did not start"
    sleep 0.02
  done
}

j_use() { J_PROG=$1; }

j_pid() { echo "${J_PID[${1:-$J_PROG}]}"; }

# True while the program runs; a program that ended is reaped and its status kept.
j_running()
{
  local name=${1:-$J_PROG}
  [ -n "${J_EXITED[$name]+x}" ] && return 1
  if kill -0 "${J_PID[$name]}" 2>/dev/null && [ "$(ps -o stat= -p "${J_PID[$name]}" | cut -c1)" != Z ]; then
    return 0
  fi
  local status=0
  wait "${J_PID[$name]}" 2>/dev/null || status=$?
  J_EXITED[$name]=$status
  return 1
}

# Fails when the program ended on a signal or its error output holds a sanitizer report or
# a fatal Qt message.
j_check_health()
{
  local name=${1:-$J_PROG} terminated_by_us=${2:-0}
  if ! j_running "$name"; then
    local status=${J_EXITED[$name]}
    if [ "$status" -ge 128 ] && ! { [ "$terminated_by_us" = 1 ] && [ "$status" -eq 143 ]; }; then
      j_fail "$name crashed (signal $(( status - 128 )))"
    fi
  fi
  if grep -qE 'AddressSanitizer|runtime error:|LeakSanitizer|QFATAL|^Segmentation fault' "$J_OUT/$name.err" 2>/dev/null; then
    j_fail "$name reported an error"
  fi
}

# Waits for the program to end by itself; J_STATUS is its exit status.
j_wait_exit()
{
  local name=${1:-$J_PROG}
  J_WAIT=${2:-$J_TIMEOUT} j_wait_for "$name to end" j_not_running "$name"
  j_check_health "$name"
  J_STATUS=${J_EXITED[$name]}
}
j_not_running() { ! j_running "$1"; }

# Ends what is left of a program with a TERM signal (the journeys close programs from their
# own menus where a step is about closing; X without a window manager has no close button).
j_quit()
{
  local name=${1:-$J_PROG}
  if j_running "$name"; then
    kill "${J_PID[$name]}" 2>/dev/null || true
    J_WAIT=5 j_wait_for "$name to end" j_not_running "$name"
  fi
  # Ended by our own TERM signal is fine; any other signal is a crash.
  j_check_health "$name" 1
}

# ---- looking at the program ---------------------------------------------------------------

# Asks the program for its widgets; J_LAST names the answer. Fails when it died.
j_dump_raw()
{
  local seconds=${1:-$J_TIMEOUT}
  local probe=${J_PROBE[$J_PROG]}
  rm -f "$probe/widgets.json"
  j_running "$J_PROG" || return 1
  kill -USR1 "${J_PID[$J_PROG]}" 2>/dev/null || return 1
  local limit=$(( $(date +%s%N) / 1000000 + seconds * 1000 ))
  until [ -e "$probe/widgets.json" ]; do
    j_running "$J_PROG" || return 1
    [ $(( $(date +%s%N) / 1000000 )) -gt "$limit" ] && return 1
    sleep 0.02
  done
  J_LAST=$probe/widgets.json
}

# A fresh look at the program, checked: it lives, and it shows no window nobody expected.
j_dump()
{
  if ! j_dump_raw; then
    j_check_health
    j_fail "$J_PROG did not answer (ended with ${J_EXITED[$J_PROG]:-?})"
  fi
  local unexpected
  unexpected=$(jq -r --arg allow "${J_ALLOW[$J_PROG]}$J_TRANSIENT" '
      select(.kind=="window")
      | select(.class != "QMenu" and .class != "QTipLabel" and .class != "QComboBoxPrivateContainer")
      | (if .name == "" then .class else .name end) as $n
      | select(($allow | contains(" " + $n + " ")) | not)
      | "\($n) (\(.class)) \"\(.title)\" \(.text // "")"' "$J_LAST")
  if [ -n "$unexpected" ]; then
    j_fail "unexpected window: $unexpected"
  fi
}

# j_query JQ_FILTER: runs the filter over a fresh look (one JSON value a line as output).
j_query()
{
  j_dump
  jq -c "$1" "$J_LAST"
}

# Waits until the jq condition holds for some entry of a fresh look.
j_await()
{
  local what=$1 filter=$2
  j_wait_for "$what" j_holds "$filter"
}
j_holds()
{
  j_dump
  [ -n "$(jq -c "select($1)" "$J_LAST" | head -n1)" ]
}

# The selector of a widget or action: NAME, or WINDOW/NAME when the name occurs in several
# windows. Prints the jq condition.
j_selector()
{
  local sel=$1
  if [[ $sel == */* ]]; then
    printf '.win==%s and .name==%s and .kind!="cell" and .kind!="tab"' "$(jq -Rn --arg s "${sel%%/*}" '$s')" "$(jq -Rn --arg s "${sel#*/}" '$s')"
  else
    printf '.name==%s and .kind!="cell" and .kind!="tab"' "$(jq -Rn --arg s "$sel" '$s')"
  fi
}

# j_entry SELECTOR: waits until the widget is visible and prints its line.
j_entry()
{
  j_entry_where "$1" "$(j_selector "$1")"
}
j_entry_where()
{
  local what=$1 cond=$2
  j_await "$what" "$cond and .vw > 0 and .vh > 0"
  jq -c "select($cond and .vw > 0 and .vh > 0)" "$J_LAST" | head -n1
}

# j_field SELECTOR FIELD: a field of the widget's line (text, enabled, checked, ...).
j_field()
{
  j_entry "$1" | jq -r ".$2"
}

# ---- windows ------------------------------------------------------------------------------

# Announces a window (by object name, or by class for a nameless one such as QMessageBox)
# and waits for it; steps may use its widgets from then on. A step that opens a window is
# followed by this at once: any look at the program in between would find the window
# unexpected.
j_await_window()
{
  local name=$1
  j_expect "$name"
  j_await "window $name" ".kind==\"window\" and ((.name==\"$name\") or (.name==\"\" and .class==\"$name\"))"
}

# Announces a window that the next step opens, when a look at the program comes between the
# step and j_await_window (a file dialog that closes and the message that follows it).
j_expect()
{
  [[ ${J_ALLOW[$J_PROG]} == *" $1 "* ]] || J_ALLOW[$J_PROG]="${J_ALLOW[$J_PROG]}$1 "
}

# Waits until the window is gone and takes it off the expected list.
j_await_gone()
{
  local name=$1
  j_wait_for "window $name to close" j_window_gone "$name"
  J_ALLOW[$J_PROG]=${J_ALLOW[$J_PROG]/ $name / }
}
j_window_gone()
{
  j_dump
  [ -z "$(jq -c "select(.kind==\"window\" and ((.name==\"$1\") or (.name==\"\" and .class==\"$1\")))" "$J_LAST")" ]
}

# Waits for a message box; J_TEXT is its text.
j_await_message()
{
  j_await_window QMessageBox
  J_TEXT=$(jq -r 'select(.kind=="window" and .class=="QMessageBox") | .text' "$J_LAST" | head -n1)
}

# ---- input --------------------------------------------------------------------------------

j_center()
{
  jq -r '"\(.vx + (.vw / 2 | floor)) \(.vy + (.vh / 2 | floor))"' <<<"$1"
}

j_click_at()
{
  j_pointer_to "$1" "$2"
  xdotool click "${3:-1}"
  sleep 0.1
}

# j_click SELECTOR [BUTTON]: a click in the middle of the widget or menu item; it must be
# enabled.
j_click()
{
  local line
  line=$(j_entry "$1")
  [ "$(jq -r '.enabled' <<<"$line")" = false ] && j_fail "$1 is disabled"
  # shellcheck disable=SC2046
  j_click_at $(j_center "$line") "${2:-1}"
}

j_double_click()
{
  local line
  line=$(j_entry "$1")
  # shellcheck disable=SC2046
  set -- $(j_center "$line")
  j_pointer_to "$1" "$2"
  xdotool click --repeat 2 --delay 80 1
  sleep 0.1
}

# j_click_cell VIEW ROW [COLUMN] [MODIFIERS]: a click on a row of a list or table, with keys
# held (e.g. "shift", "ctrl").
j_click_cell()
{
  local view=$1 row=$2 col=${3:-0} mods=${4:-}
  local line
  line=$(j_entry_where "$view row $row" ".kind==\"cell\" and .name==\"$view\" and .row==$row and .col==$col")
  # shellcheck disable=SC2046
  set -- $(j_center "$line")
  j_pointer_to "$1" "$2"
  j_with_keys "$mods" xdotool click 1
  sleep 0.1
}

# j_click_tab TABS INDEX
j_click_tab()
{
  local line
  line=$(j_entry_where "$1 tab $2" ".kind==\"tab\" and .name==\"$1\" and .index==$2")
  # shellcheck disable=SC2046
  j_click_at $(j_center "$line")
}

# j_click_text WINDOW TEXT: a button or label by its caption (nameless buttons of Qt's own).
j_click_text()
{
  local line
  line=$(j_entry_where "\"$2\" in $1" ".win==\"$1\" and .text==\"$2\" and .kind!=\"window\"")
  # shellcheck disable=SC2046
  j_click_at $(j_center "$line")
}

# Runs a command with modifier keys held ("ctrl", "shift", "ctrl+shift" or empty).
j_with_keys()
{
  local mods=$1
  shift
  local keys=()
  [ -n "$mods" ] && IFS=+ read -r -a keys <<<"$mods"
  local k
  for k in "${keys[@]}"; do xdotool keydown "$k"; done
  "$@"
  for k in "${keys[@]}"; do xdotool keyup "$k"; done
}

# Types text into the focused widget.
j_type()
{
  xdotool type --delay 25 -- "$1"
  sleep 0.1
}

# Key chords: j_key ctrl+s, j_key Return, j_key alt+f Down Return
j_key()
{
  xdotool key --delay 40 "$@"
  sleep 0.1
}

# Replaces the text of a line edit: a click into it, select all, the new text.
j_fill()
{
  j_click "$1"
  j_key ctrl+a
  j_type "$2"
}

# j_drag FROM_X FROM_Y TO_X TO_Y [MODIFIERS]: press, hold, move in steps, release.
j_drag_at()
{
  local x1=$1 y1=$2 x2=$3 y2=$4 mods=${5:-}
  local keys=()
  [ -n "$mods" ] && IFS=+ read -r -a keys <<<"$mods"
  local k
  for k in "${keys[@]}"; do xdotool keydown "$k"; done
  j_pointer_to "$x1" "$y1"
  xdotool mousedown 1
  sleep 0.15
  local i
  for i in 1 2 3 4 5 6 7 8; do
    j_pointer_to $(( x1 + (x2 - x1) * i / 8 )) $(( y1 + (y2 - y1) * i / 8 ))
    sleep 0.05
  done
  sleep 0.15
  xdotool mouseup 1
  for k in "${keys[@]}"; do xdotool keyup "$k"; done
  sleep 0.15
}

# ---- screenshots --------------------------------------------------------------------------

j_shot_raw()
{
  local target=$1 seconds=${2:-$J_TIMEOUT}
  local probe=${J_PROBE[$J_PROG]}
  rm -f "$probe/screen.png"
  kill -USR2 "${J_PID[$J_PROG]}" 2>/dev/null || return 1
  local limit=$(( $(date +%s) + seconds ))
  until [ -e "$probe/screen.png" ]; do
    j_running "$J_PROG" || return 1
    [ "$(date +%s)" -gt "$limit" ] && return 1
    sleep 0.02
  done
  mv "$probe/screen.png" "$target"
}

# j_shot NAME: the screen as the program shows it now, <nn>-NAME.png in the shots folder.
j_shot()
{
  J_SHOTS=$(( J_SHOTS + 1 ))
  local target
  target=$(printf '%s/shots/%02d-%s.png' "$J_OUT" "$J_SHOTS" "$1")
  j_dump
  j_shot_raw "$target" || j_fail "no screenshot $1"
  j_step "screenshot $target"
}

# ---- the display-controller simulator -----------------------------------------------------

# j_sim_start [vx5sim options]: a simulated controller on 127.0.0.1 at a free TCP port
# (J_SIM_PORT); what it receives is kept in J_SIM_RECORD as JSON lines. A running one is
# stopped first; --port PORT (the last one given counts) starts it at a known port again.
j_sim_start()
{
  [ -n "$J_SIM" ] && j_sim_stop
  J_SIM_RECORD=$J_OUT/sim-record.jsonl
  rm -f "$J_SIM_RECORD" "$J_OUT/sim.out"
  "$J_BIN/vx5sim" --address 127.0.0.1 --port 0 --udp-port -1 --record "$J_SIM_RECORD" "$@" \
    >"$J_OUT/sim.out" 2>"$J_OUT/sim.err" &
  J_SIM=$!
  j_wait_for "the simulator" grep -q 'TCP port' "$J_OUT/sim.out"
  J_SIM_PORT=$(sed -n 's/.*TCP port \([0-9]*\);.*/\1/p' "$J_OUT/sim.out" | head -n1)
  j_step "simulator on 127.0.0.1:$J_SIM_PORT"
}

j_sim_stop()
{
  kill "$J_SIM" 2>/dev/null || true
  wait "$J_SIM" 2>/dev/null || true
  J_SIM=
}

# j_sim_await JQ_CONDITION: waits until some record line holds the condition.
j_sim_await()
{
  j_wait_for "the simulator to record $1" j_sim_holds "$1"
}
j_sim_holds()
{
  [ -s "$J_SIM_RECORD" ] && [ -n "$(jq -c "select($1)" "$J_SIM_RECORD" 2>/dev/null | head -n1)" ]
}

# j_sim_frames_complete N: the simulator holds N different frames (spot and place), however
# often some of them came.
j_sim_frames_complete()
{
  [ -s "$J_SIM_RECORD" ] &&
    [ "$(jq -s '[.[] | select(.type=="frame") | "\(.spot) \(.index)"] | unique | length' "$J_SIM_RECORD")" -ge "$1" ]
}

# ---- checks -------------------------------------------------------------------------------

j_expect_eq()
{
  local what=$1 expected=$2 actual=$3
  [ "$expected" = "$actual" ] || j_fail "$what: expected '$expected', got '$actual'"
}

# j_readme_shot NAME WINDOW: a screenshot of one window for the README; `run.sh --readme`
# copies it to docs/screenshots/NAME.png.
j_readme_shot()
{
  local name=$1 window=$2
  j_shot "$name" >/dev/null
  local shot
  shot=$(printf '%s/shots/%02d-%s.png' "$J_OUT" "$J_SHOTS" "$name")
  local rect
  rect=$(jq -r "select(.kind==\"window\" and .name==\"$window\") | \"\(.x) \(.y) \(.w) \(.h)\"" "$J_LAST" | head -n1)
  [ -n "$rect" ] || j_fail "no window $window for the README shot"
  mkdir -p "$J_OUT/readme"
  # shellcheck disable=SC2086
  "$J_BIN/vx5journeytool" crop "$shot" "$J_OUT/readme/$name.png" $rect || j_fail "cannot cut $window out of $shot"
}

# j_menu MENU [SUBMENU ...] ITEM: opens a menu of the menu bar by its name, then each
# submenu, then clicks the item (names of the menus and actions).
j_menu()
{
  local owner=
  local name
  for name in "$@"; do
    local cond=".kind==\"action\" and .name==\"$name\""
    [ -n "$owner" ] && cond="$cond and .owner==\"$owner\""
    local line
    line=$(j_entry_where "menu item $name" "$cond")
    [ "$(jq -r '.enabled' <<<"$line")" = false ] && j_fail "menu item $name is disabled"
    # shellcheck disable=SC2046
    j_click_at $(j_center "$line")
    owner=$name
  done
}

# ---- the editor's files ---------------------------------------------------------------------

# The editor's settings file of this journey's home (empty when there is none).
j_config_xml()
{
  find "$J_CONFIG/KRV" -name config.xml 2>/dev/null | head -n1
}

# True when the program ever showed a window of that name (its shown.log).
j_ever_shown()
{
  grep -q " show $1 " "${J_PROBE[${2:-$J_PROG}]}/shown.log" 2>/dev/null
}

# j_file_dialog PATH: answers the file dialog that is open with a full path.
j_file_dialog()
{
  j_await_window QFileDialog
  j_fill QFileDialog/fileNameEdit "$1"
  j_key Return
  j_await_gone QFileDialog
}

# j_summary FILE: the composition as the model reads it (vx5journeytool summary); fails
# when the model cannot read it.
j_summary()
{
  "$J_BIN/vx5journeytool" summary "$1" || j_fail "the model cannot read $1"
}

# j_choose COMBO TEXT: opens a combo box and clicks the entry with that text; the list has
# closed when it returns.
j_choose()
{
  j_click "$1"
  local line x y
  line=$(j_entry_where "\"$2\" in the list of $1" ".kind==\"cell\" and .win==\"\" and .text==\"$2\"")
  read -r x y < <(j_center "$line")
  # The pointer slides along the entry first, as a hand does: a list that opened with the
  # entry under the pointer takes a click there for the end of the opening click.
  j_pointer_to $(( x + 12 )) "$y"
  j_click_at "$x" "$y"
  j_wait_for "the list of $1 to close" j_no_open_list
}
j_no_open_list() { j_dump; [ -z "$(jq -c 'select(.kind=="window" and .class=="QComboBoxPrivateContainer")' "$J_LAST")" ]; }

# j_rows VIEW: the texts of the view's rows (first column), one a line.
j_rows()
{
  j_dump
  jq -r "select(.kind==\"cell\" and .name==\"$1\" and .col==0) | .text" "$J_LAST"
}

# j_await_rows VIEW N: waits until the view shows N rows.
j_await_rows()
{
  j_wait_for "$2 rows in $1" j_has_rows "$1" "$2"
}
j_has_rows() { [ "$(j_rows "$1" | wc -l)" -eq "$2" ]; }

# j_start_vx5 WIDTH HEIGHT [ARGUMENTS...]: the editor's first start in a fresh home: Yes to the
# question, a single-sided rectangle of WIDTH x HEIGHT modules of the first module type; the
# main window is shown when it returns.
j_start_vx5()
{
  local width=$1 height=$2
  shift 2
  j_start vx5 "$J_BIN/VX5" "$@"
  j_first_start_answers "$width" "$height"
}

# j_first_start_answers WIDTH HEIGHT: the answers of j_start_vx5 to the first start's question
# and dialog, for an editor started otherwise (under a limit, say).
j_first_start_answers()
{
  local width=$1 height=$2
  j_await_window fQuestion
  j_click fQuestion/btnOk
  j_await_window fDisplaysKindAndSize
  j_await_gone fQuestion
  j_fill_kind_and_size "$width" "$height"
  j_click fDisplaysKindAndSize/btnOk
  j_await_window fMain
  j_await_gone fDisplaysKindAndSize
}

# j_fill_kind_and_size WIDTH HEIGHT: a single-sided rectangle of WIDTH x HEIGHT modules of the
# first module type chosen on the kind-and-size page shown (the dialog or the wizard's page).
j_fill_kind_and_size()
{
  local width=$1 height=$2
  j_click rbRegular
  j_fill edWidth "$width"
  j_fill edHeight "$height"
  j_click cbBoardType
  j_key Down Return
}

# j_requires JQ_CONDITION WHAT: ends the journey as skipped (status 77) when the program shows
# nothing that holds the condition: a part of the program the journey drives is not in it yet.
j_requires()
{
  if ! J_WAIT=3 j_try_holds "$1"; then
    j_step "SKIPPED: $2 is not in the program yet"
    J_SKIPPED=1
    exit 77
  fi
}
j_try_holds()
{
  local limit=$(( $(date +%s) + ${J_WAIT:-3} ))
  until j_holds "$1"; do
    [ "$(date +%s)" -gt "$limit" ] && return 1
    sleep 0.1
  done
}

# j_message N: message N of the English language file (what the program shows in English).
j_message()
{
  sed -n "s/^$1=//p" "$J_SRC/resources/lang/ID_LANGINI_EN.ini" | tr -d '\r' | head -n1
}

# j_day_name DAY: the English name of a weekday, 0 = Monday.
j_day_name() { j_message $(( 48 + $1 )); }

j_double_click_cell()
{
  local line
  line=$(j_entry_where "$1 row $2" ".kind==\"cell\" and .name==\"$1\" and .row==$2 and .col==${3:-0}")
  # shellcheck disable=SC2046
  set -- $(j_center "$line")
  j_pointer_to "$1" "$2"
  xdotool click --repeat 2 --delay 80 1
  sleep 0.1
}

# ---- texts --------------------------------------------------------------------------------

# j_captions WINDOW: "name<TAB>text" of every visible caption of the window that is the
# program's own text: no rows of lists (data), nothing without letters, not the languages'
# own names.
j_captions()
{
  j_dump
  jq -r --arg w "$1" 'select(.win==$w and .kind!="cell" and .kind!="window" and (.text // "") != ""
      and (.vw > 0) and ((.name // "") | test("^MENULANG") | not) and (.text | test("[A-Za-z]")))
      | "\(.name)\t\(.text)"' "$J_LAST" | sort -u
}

# j_cut_texts WINDOW: the captions of the window wider than their widget leaves room for, one
# "name: text (needs N px, has M px)" a line. The room is the widget's width less what the
# style takes around the text of its kind (indicator of a check box, bevel of a button).
j_cut_texts()
{
  j_dump
  jq -r --arg w "$1" '
      def room: if .class == "QCheckBox" or .class == "QRadioButton" then .w - 22
                elif (.class | test("Button")) then .w - 6
                elif .kind == "tab" then .w - 4
                elif .kind == "action" then .w - 2
                else .w end;
      select(.win==$w and .kind!="cell" and .kind!="window" and (.textw // 0) > 0 and .vw > 0 and .textw > room)
      | "\(.name): \(.text) (needs \(.textw) px, has \(room) px)"' "$J_LAST"
}

# j_scroll_into_view NAME AREA: turns the mouse wheel over AREA until the widget NAME shows
# whole (at most 30 notches).
j_scroll_into_view()
{
  local name=$1 area=$2 i
  for i in $(seq 30); do
    j_dump
    if [ -n "$(jq -c "select(.name==\"$name\" and .vh > 0 and .vh == .h)" "$J_LAST" | head -n1)" ]; then
      return 0
    fi
    # shellcheck disable=SC2046
    j_pointer_to $(j_center "$(j_entry "$area")")
    xdotool click 5
    sleep 0.1
  done
  j_fail "$name does not come into view in $area"
}

# j_fill_addresses GRID: types an address into every cell the addressing grid shows, the way
# a user does: a click on the cell, four digits ("1001", "1002", ... row by row).
j_fill_addresses()
{
  local grid=$1 n=0 cell
  j_await "the cells of $grid" ".kind==\"cell\" and .name==\"$grid\" and .vw > 0"
  local cells
  cells=$(jq -r "select(.kind==\"cell\" and .name==\"$grid\") | \"\(.row) \(.col)\"" "$J_LAST")
  while read -r cell; do
    n=$(( n + 1 ))
    # shellcheck disable=SC2086
    j_click_cell "$grid" $cell
    j_type "$(printf '1%03d' "$n")"
  done <<<"$cells"
  [ "$n" -gt 0 ] || j_fail "no cells in $grid"
}

# j_new_display NAME WIDTH HEIGHT: enters a regular display of WIDTH x HEIGHT modules at the
# simulator through the new-display wizard of the display list, opened from its entry of the
# configuration menu (the menu open); each module's address typed cell by cell. The display
# list stays open.
j_new_display()
{
  local name=$1 width=$2 height=$3
  j_menu acDisplays
  j_await_window fDisplayList
  j_click acCreator
  j_await_window fDisplaysCreator
  j_fill edDisplayName "$name"
  j_fill edIP 127.0.0.1
  j_fill edPort "$J_SIM_PORT"
  j_click btnNext
  j_fill_kind_and_size "$width" "$height"
  j_click btnNext
  # The addressing page: the address printed on each module.
  j_fill_addresses SG
  j_shot addresses
  j_click btnNext
  j_click btnFinnish
  j_await_gone fDisplaysCreator
}

# j_cell_center VIEW ROW [COLUMN]: the middle of a cell of a view as "x y" (for clicks with
# another button, drags).
j_cell_center()
{
  local line
  line=$(j_entry_where "$1 row $2" ".kind==\"cell\" and .name==\"$1\" and .row==$2 and .col==${3:-0}")
  j_center "$line"
}

# j_marked VIEW: the rows the view shows selected (marked), one a line.
j_marked()
{
  j_dump
  jq -r "select(.kind==\"cell\" and .name==\"$1\" and .col==0 and .selected==true) | .row" "$J_LAST"
}

# j_hold_drag_at FROM_X FROM_Y TO_X TO_Y PICTURE: a drag that starts after a hold: press, hold
# still until the drag's picture window PICTURE shows, move in steps, release; the picture goes.
j_hold_drag_at()
{
  local x1=$1 y1=$2 x2=$3 y2=$4 picture=$5
  j_pointer_to "$x1" "$y1"
  xdotool mousedown 1
  j_await_window "$picture"
  local i
  for i in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --sync $(( x1 + (x2 - x1) * i / 8 )) $(( y1 + (y2 - y1) * i / 8 ))
    sleep 0.05
  done
  sleep 0.15
  xdotool mouseup 1
  j_await_gone "$picture"
}

# j_drag_to SELECTOR X Y: drags the widget, pressed in its middle, until its top-left corner
# is at the screen point X Y.
j_drag_to()
{
  local line x y cx cy
  line=$(j_entry "$1")
  read -r x y < <(jq -r '"\(.x) \(.y)"' <<<"$line")
  read -r cx cy < <(j_center "$line")
  j_drag_at "$cx" "$cy" $(( cx + $2 - x )) $(( cy + $3 - y ))
}

# j_rect SELECTOR: "x y w h" of the widget on the screen.
j_rect()
{
  j_entry "$1" | jq -r '"\(.x) \(.y) \(.w) \(.h)"'
}

# j_cell_rect VIEW ROW COL: "x y w h" of a cell of a view on the screen.
j_cell_rect()
{
  j_entry_where "$1 row $2 column $3" ".kind==\"cell\" and .name==\"$1\" and .row==$2 and .col==$3" |
    jq -r '"\(.vx) \(.vy) \(.vw) \(.vh)"'
}

# j_shot_part NAME X Y W H: a screenshot (<nn>-NAME.png in the shots folder) and the
# rectangle cut out of it beside it; J_PART is the path of the cut.
j_shot_part()
{
  local name=$1
  shift
  j_shot "$name"
  local shot
  shot=$(printf '%s/shots/%02d-%s.png' "$J_OUT" "$J_SHOTS" "$name")
  J_PART=${shot%.png}-part.png
  "$J_BIN/vx5journeytool" crop "$shot" "$J_PART" "$@" || j_fail "cannot cut $* out of $shot"
}

# j_part_changed PART X Y W H: true when the rectangle of the screen shows something else now
# than the cut PART (made by j_shot_part with the same rectangle).
j_part_changed()
{
  local part=$1
  shift
  j_dump
  j_shot_raw "$J_OUT/files/now.png" || j_fail "no screenshot"
  "$J_BIN/vx5journeytool" crop "$J_OUT/files/now.png" "$J_OUT/files/now-part.png" "$@" || j_fail "cannot cut $*"
  ! cmp -s "$part" "$J_OUT/files/now-part.png"
}

# j_number SELECTOR: the number in the widget's caption ("Number of frames: 12" gives 12).
j_number()
{
  j_field "$1" text | tr -cd '0-9'
}

# j_pointer_to X Y: moves the pointer there and waits until it is there (xdotool's own wait
# stalls for seconds when the pointer is there already, so that case is left alone).
j_pointer_to()
{
  # shellcheck disable=SC2034 # all four come from xdotool
  local X Y SCREEN WINDOW
  eval "$(xdotool getmouselocation --shell)"
  if [ "$X" != "$1" ] || [ "$Y" != "$2" ]; then
    xdotool mousemove --sync "$1" "$2"
  fi
}

# j_save_as FILE: File > Save as into FILE (a file that is not there yet); returns once it is
# written.
j_save_as()
{
  j_menu Plik1 acSaveAs
  j_file_dialog "$1"
  j_wait_for "the composition file $(basename "$1")" test -s "$1"
}
