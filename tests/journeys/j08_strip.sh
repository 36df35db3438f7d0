#!/usr/bin/env bash
# Strip work: in the frame strip frames are marked with a click, a Shift click and Ctrl
# clicks, held and dragged to another place, given a time from the strip's menu, duplicated,
# all marked with Ctrl+A, and deleted; after each step the strip shows it and the saved file
# holds it. Then the composition is exported by spot into a folder and one exported BMP is
# opened.
source "$(dirname "$0")/lib.sh"
j_begin
tool=$J_BIN/vx5journeytool
j_start_vx5 4 1
# A composition of the kind of display the program was set up for: eight frames, each with
# its bar in another place, so that the file tells the frames apart.
j_save_as "$J_DOCS/first.krvvx5"
"$tool" composition "$J_DOCS/strip.krvvx5" "$J_DOCS/first.krvvx5" 4 1 8
original=$(j_summary "$J_DOCS/strip.krvvx5")
j_expect_eq "different frames made" 8 "$(jq '[.spots[0].frames[].md5] | unique | length' <<<"$original")"

# The frames of the saved spot as "original index/time", in order.
frames_of()
{
  j_summary "$1" | jq -r --argjson was "$original" '
      ($was.spots[0].frames | to_entries | map({key: .value.md5, value: .key}) | from_entries) as $index
      | [.spots[0].frames[] | "\($index[.md5])/\(.time)"] | join(" ")'
}

# Saves over the opened file and waits until the file holds the change.
save()
{
  local before
  before=$(md5sum <"$J_DOCS/strip.krvvx5")
  j_menu Plik1 acSave
  j_wait_for "the saved file" file_changed "$J_DOCS/strip.krvvx5" "$before"
}
file_changed() { [ "$(md5sum <"$1")" != "$2" ]; }

# The frame numbers and times the strip shows ("1 100" a cell).
cells() { j_rows pbFrames | tr '\n' ',' | sed 's/,$//'; }

j_step "the composition opened from the menu, its spot selected: eight frames in the strip"
j_menu Plik1 acOpen
j_file_dialog "$J_DOCS/strip.krvvx5"
j_await_rows lvSpots 1
j_click_cell lvSpots 0
j_await_rows pbFrames 8
j_expect_eq "frame count" 8 "$(j_field lbFrameCount text)"

j_step "frames marked: a click, a Shift click, then Ctrl clicks add one and take one away"
j_click_cell pbFrames 1
j_click_cell pbFrames 3 0 shift
j_expect_eq "marked after the Shift click" "1 2 3" "$(j_marked pbFrames | xargs)"
j_click_cell pbFrames 5 0 ctrl
j_click_cell pbFrames 2 0 ctrl
j_expect_eq "marked after the Ctrl clicks" "1 3 5" "$(j_marked pbFrames | xargs)"
j_shot marked

j_step "the marked frames held and dragged to the gap before the seventh frame"
# shellcheck disable=SC2046
j_hold_drag_at $(j_cell_center pbFrames 3) $(j_cell_center pbFrames 6) DragPicture
j_await_rows pbFrames 8
j_expect_eq "marked after the move" "" "$(j_marked pbFrames | xargs)"
j_shot moved
save
j_expect_eq "frames in the file after the move" \
  "0/100 2/100 4/100 1/100 3/100 5/100 6/100 7/100" "$(frames_of "$J_DOCS/strip.krvvx5")"

j_step "the moved frames marked again and given 1.5 s from the strip's menu"
j_click_cell pbFrames 3
j_click_cell pbFrames 5 0 shift
# shellcheck disable=SC2046
j_click_at $(j_cell_center pbFrames 4) 3
j_menu acSetFrameTime
j_await_window fFrameTime
j_fill edValue 1500
j_click fFrameTime/btnOk
j_await_gone fFrameTime
j_expect_eq "cells after the time" "1 100,2 100,3 100,4 1500,5 1500,6 1500,7 100,8 100" "$(cells)"
j_shot timed
save
j_expect_eq "frames in the file after the time" \
  "0/100 2/100 4/100 1/1500 3/1500 5/1500 6/100 7/100" "$(frames_of "$J_DOCS/strip.krvvx5")"

j_step "the marked frames duplicated from the strip's menu: the copies come at the end"
# shellcheck disable=SC2046
j_click_at $(j_cell_center pbFrames 4) 3
j_menu acDuplicateSelectedFrames
j_await_rows pbFrames 11
j_expect_eq "frame count after duplicating" 11 "$(j_field lbFrameCount text)"
save
j_expect_eq "frames in the file after duplicating" \
  "0/100 2/100 4/100 1/1500 3/1500 5/1500 6/100 7/100 1/1500 3/1500 5/1500" "$(frames_of "$J_DOCS/strip.krvvx5")"

j_step "a click into the strip and Ctrl+A: every frame marked"
j_click_cell pbFrames 2
j_key ctrl+a
j_expect_eq "marked after Ctrl+A" "$(seq 0 10 | xargs)" "$(j_marked pbFrames | xargs)"

j_step "two frames marked and deleted from the tool bar after the question"
j_click_cell pbFrames 0
j_click_cell pbFrames 6 0 ctrl
j_expect_eq "marked for deleting" "0 6" "$(j_marked pbFrames | xargs)"
j_click acDeleteFrames
j_await_message
j_expect_eq "the question" "$(j_message 168)" "$J_TEXT"
j_click button:Yes
j_await_gone QMessageBox
j_await_rows pbFrames 9
j_expect_eq "frame count after deleting" 9 "$(j_field lbFrameCount text)"
j_shot deleted
save
final="2/100 4/100 1/1500 3/1500 5/1500 7/100 1/1500 3/1500 5/1500"
j_expect_eq "frames in the file after deleting" "$final" "$(frames_of "$J_DOCS/strip.krvvx5")"

j_step "exported by spot into a folder; one of the pictures opened"
mkdir -p "$J_DOCS/export"
j_expect ExportProgress
j_menu Plik1 Producent1 acExportBySpot
j_file_dialog "$J_DOCS/export"
spot_folder="$J_DOCS/export/[001] Spot 1"
j_wait_for "the nine pictures" test -s "$spot_folder/9.bmp"
j_await_gone ExportProgress
j_expect_eq "pictures in the spot's folder" "1.bmp 2.bmp 3.bmp 4.bmp 5.bmp 6.bmp 7.bmp 8.bmp 9.bmp" \
  "$(cd "$spot_folder" && ls | sort -n | xargs)"
saved=$(j_summary "$J_DOCS/strip.krvvx5")
picture=$("$tool" bmp "$spot_folder/3.bmp" "$J_DOCS/strip.krvvx5" 0 2)
j_step "3.bmp: $picture"
j_expect_eq "format" bmp "$(jq -r .format <<<"$picture")"
j_expect_eq "size" "$(jq -r '"\(.widthPx)x\(.heightPx)"' <<<"$saved")" "$(jq -r '"\(.width)x\(.height)"' <<<"$picture")"
j_expect_eq "lit pixels" "$(jq -r '.spots[0].frames[2].lit' <<<"$saved")" "$(jq -r .lit <<<"$picture")"
j_expect_eq "lit where the frame is lit" true "$(jq -r .sameAsFrame <<<"$picture")"
j_shot exported

j_menu Plik1 acClose
j_wait_exit vx5
j_end
