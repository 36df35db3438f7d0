#!/usr/bin/env bash
# Limits of the system. The editor started under a file-size limit (ulimit -f) saves a
# composition larger than the limit: it keeps running, says why, and the old file stays whole.
# Named pipes as displays.xml and config.xml at start, and as the composition chosen in Open:
# the windows come, each message says why, nothing waits on a pipe and the pipes stay.
source "$(dirname "$0")/lib.sh"
j_begin
tool=$J_BIN/vx5journeytool
# Larger than anything the program writes besides the composition (its settings, the
# introspection's widget list and screen picture), smaller than the composition.
limit=$(( 4 * 1024 * 1024 ))

j_step "the editor started under a file-size limit of $limit bytes"
j_start vx5 prlimit --fsize="$limit" "$J_BIN/VX5"
j_first_start_answers 16 8
j_save_as "$J_DOCS/first.krvvx5"
"$tool" composition "$J_DOCS/big.krvvx5" "$J_DOCS/first.krvvx5" 16 8 80 80
[ "$(stat -c %s "$J_DOCS/big.krvvx5")" -gt "$limit" ] || j_fail "the composition is not larger than the limit"
cp "$J_DOCS/big.krvvx5" "$J_OUT/files/big.orig"
j_menu Plik1 acOpen
j_file_dialog "$J_DOCS/big.krvvx5"
j_await_rows lvSpots 2

j_step "Save goes beyond the limit: a message with the reason, the old file whole"
j_expect QMessageBox
j_menu Plik1 acSave
j_await_message
j_shot save-beyond-the-limit
case "$J_TEXT" in
  *"$(j_message 446)"*) ;;
  *) j_fail "the message does not say the file is too large: $J_TEXT" ;;
esac
j_click button:Ok
j_await_gone QMessageBox
j_check_health vx5
cmp -s "$J_DOCS/big.krvvx5" "$J_OUT/files/big.orig" || j_fail "the old composition was changed"
j_expect_eq "files beside the composition" "big.krvvx5 first.krvvx5" \
  "$(find "$J_DOCS" -maxdepth 1 -type f -printf '%f\n' | sort | tr '\n' ' ' | sed 's/ $//')"
j_expect_eq "spots after the refused save" 2 "$(j_rows lvSpots | wc -l)"
config=$(dirname "$(j_config_xml)")
j_quit vx5

j_step "named pipes as displays.xml and config.xml: two messages with the reason, then the first start"
rm -f "$config/config.xml" "$config/displays.xml"
mkfifo "$config/config.xml" "$config/displays.xml"
j_start vx5 "$J_BIN/VX5"
j_await_message
j_shot pipe-displays
j_expect_eq "message" "$(j_message 176) $config/displays.xml: $(j_message 488)" "$J_TEXT"
j_click button:Ok
# The next message follows at once.
j_await "the message about config.xml" '.kind=="window" and .class=="QMessageBox" and (.text | contains("config.xml"))'
j_await_message
j_expect_eq "message" "$(j_message 176) $config/config.xml: $(j_message 488)" "$J_TEXT"
j_expect fQuestion
j_click button:Ok
j_await_gone QMessageBox
j_await_window fQuestion
j_click fQuestion/btnOk
j_await_window fDisplaysKindAndSize
j_await_gone fQuestion
j_fill_kind_and_size 4 1
j_click fDisplaysKindAndSize/btnOk

j_step "the settings' save says why it cannot write over the pipe; the window comes"
j_await_message
j_shot pipe-config-save
case "$J_TEXT" in
  "$(j_message 175) $config/config.xml: $(j_message 488)"*) ;;
  *) j_fail "unexpected message: $J_TEXT" ;;
esac
j_expect fMain
j_click button:Ok
j_await_gone QMessageBox
j_await_window fMain
j_await_gone fDisplaysKindAndSize

j_step "a named pipe chosen in Open: a message with the reason, the composition stays"
mkfifo "$J_DOCS/pipe.krvvx5"
rows=$(j_rows lvSpots)
j_menu Plik1 acOpen
j_expect QMessageBox
j_file_dialog "$J_DOCS/pipe.krvvx5"
j_await_message
j_shot pipe-open
# The file and the reason follow on lines of their own.
text=$(jq -r 'select(.kind=="window" and .class=="QMessageBox") | .text' "$J_LAST")
case "$text" in
  *"$J_DOCS/pipe.krvvx5"*"$(j_message 488)"*) ;;
  *) j_fail "the message does not say why: $text" ;;
esac
j_click button:Ok
j_await_gone QMessageBox
j_expect_eq "rows after the refused open" "$rows" "$(j_rows lvSpots)"
j_check_health vx5
for pipe in "$config/config.xml" "$config/displays.xml" "$J_DOCS/pipe.krvvx5"; do
  [ -p "$pipe" ] || j_fail "$pipe is no longer a named pipe"
done
j_end
