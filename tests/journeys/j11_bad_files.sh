#!/usr/bin/env bash
# Bad files: a truncated composition opened from the menu gives its message and leaves the
# open composition as it was; a composition of another size through Include gives its
# message; a damaged picture and a garbage AVI (chosen in the movie explorer of the video
# effect, read by the extractor) give messages, never a crash; the composition stays as it was
# and the program goes on.
source "$(dirname "$0")/lib.sh"
j_begin
tool=$J_BIN/vx5journeytool
j_start_vx5 4 1
# Files of the kind of display the program was set up for: its own first save gives it.
j_save_as "$J_DOCS/first.krvvx5"
"$tool" composition "$J_DOCS/good.krvvx5" "$J_DOCS/first.krvvx5" 4 1 3 2
"$tool" composition "$J_DOCS/wider.krvvx5" "$J_DOCS/first.krvvx5" 8 1 1
size=$(stat -c %s "$J_DOCS/good.krvvx5")
head -c $(( size - 60 )) "$J_DOCS/good.krvvx5" >"$J_DOCS/truncated.krvvx5"

j_step "a good composition opened from the menu"
j_menu Plik1 acOpen
j_file_dialog "$J_DOCS/good.krvvx5"
j_await_rows lvSpots 2
rows=$(j_rows lvSpots)
j_shot good-open

j_step "a truncated composition: a message, and the open composition stays"
j_menu Plik1 acOpen
j_expect QMessageBox
j_file_dialog "$J_DOCS/truncated.krvvx5"
j_await_message
j_shot truncated-message
case "$J_TEXT" in
  "$(j_message 176)"* | "$(j_message 177)"*) ;;
  *) j_fail "unexpected message: $J_TEXT" ;;
esac
j_click button:Ok
j_await_gone QMessageBox
j_expect_eq "rows after the failed open" "$rows" "$(j_rows lvSpots)"

j_step "a composition of another size through Include: a message, nothing added"
j_menu Plik1 acMergeCompo
j_expect QMessageBox
j_file_dialog "$J_DOCS/wider.krvvx5"
j_await_message
j_expect_eq "message" "$(j_message 375)" "$J_TEXT"
j_click button:Ok
j_await_gone QMessageBox
j_expect_eq "rows after the refused include" "$rows" "$(j_rows lvSpots)"
j_check_health vx5

j_step "a damaged picture in the picture explorer: at most a message, no crash, no frames"
"$tool" png "$J_HOME/picture.png" 64 16
head -c 200 "$J_HOME/picture.png" >"$J_HOME/damaged.png"
j_click_cell lvSpots 0
frames_before=$(j_field lbFrameCount text)
j_scroll_into_view FRM50 sbEffects
j_click FRM50
j_await "the editor page" '.name=="pEditorPage" and .vw > 0'
line=$(j_entry_where "damaged.png" '.kind=="cell" and .text=="damaged.png"')
# shellcheck disable=SC2046
j_click_at $(j_center "$line")
j_expect QMessageBox
j_click FRM0
sleep 1
if [ -n "$(j_query 'select(.kind=="window" and .class=="QMessageBox")')" ]; then
  j_await_message
  j_step "the program says: $J_TEXT"
  j_click button:Ok
  j_await_gone QMessageBox
fi
j_shot damaged-picture
j_check_health vx5
j_click fMain/Button2
j_expect_eq "frames after the damaged picture" "$frames_before" "$(j_field lbFrameCount text)"

j_step "a garbage AVI chosen in the movie explorer: a message, no frames, the program goes on"
"$tool" garbage "$J_HOME/garbage.avi" 5000
j_click_cell lvSpots 0
j_scroll_into_view FRM70 sbEffects
j_click FRM70
j_await "the movie explorer on the editor page" '.name=="MovieExplorer" and .vw > 0'
line=$(j_entry_where "garbage.avi" '.kind=="cell" and .win=="fMain" and .text=="garbage.avi"')
# shellcheck disable=SC2046
j_click_at $(j_center "$line")
# The extractor cannot open the file: it says so once and stays until Cancel. Its message can
# come before the window is seen, so both are announced before the click that opens them.
j_expect fSimpleContentExtractor
j_expect QMessageBox
j_click FRM0
j_await_window fSimpleContentExtractor
j_await_message
j_shot garbage-movie-message
j_expect_eq "message" "$(j_message 43)" "$J_TEXT"
j_click button:Ok
j_await_gone QMessageBox
j_check_health vx5
j_click fSimpleContentExtractor/btnCancel
j_await_gone fSimpleContentExtractor
j_shot garbage-movie-cancelled
j_click fMain/Button2
j_await "the main page again" '.name=="lvSpots" and .vw > 0'
j_expect_eq "frames after the garbage movie" "$frames_before" "$(j_field lbFrameCount text)"
j_expect_eq "rows after the garbage movie" "$rows" "$(j_rows lvSpots)"
j_check_health vx5
j_end
