#!/usr/bin/env bash
# Spots: two added, one renamed and given a weekly time in the spot dialog, moved up, the list
# sorted, saved and opened again: the rows and the file agree. Closing after a change asks the
# saving question; Cancel keeps the program open; a failed save keeps the changes.
source "$(dirname "$0")/lib.sh"
j_begin
j_start_vx5 4 1
j_requires '.name=="acSortSpots"' "the spot list's own actions"

j_step "two spots added, weekly mode"
j_click acAddSpot
j_click acAddSpot
j_expect_eq "rows" "3" "$(j_rows lvSpots | wc -l)"
j_click btnCompoMode
j_menu acModeWeek

j_step "the third spot renamed and set to Friday 18:30 in the spot dialog"
j_click_cell lvSpots 2
j_double_click_cell lvSpots 2
j_await_window fSpotEdit
j_fill edSpotName "Evening news"
# The time edit takes its hour and minute section by section.
j_click edTime
j_key Home shift+Right shift+Right
j_type 18
j_key End shift+Left shift+Left
j_type 30
j_choose cbDays "$(j_day_name 4)"
j_shot spot-dialog
j_click fSpotEdit/btnOk
j_await_gone fSpotEdit
j_rows lvSpots | sed -n 3p | grep -q "Evening news" || j_fail "the third row is not the renamed spot"

j_step "moved up, then the list sorted by weekday and time"
j_click acSpotUp
j_rows lvSpots | sed -n 2p | grep -q "Evening news" || j_fail "the spot did not move up"
j_click acSortSpots
j_rows lvSpots | sed -n 3p | grep -q "Evening news" || j_fail "sorting did not put Friday last"
j_shot spots-sorted

j_step "saved, closed without a question, opened again from the command line"
j_save_as "$J_DOCS/spots.krvvx5"
summary=$(j_summary "$J_DOCS/spots.krvvx5")
j_expect_eq "mode" 2 "$(jq -r .mode <<<"$summary")"
j_expect_eq "spots in the file" "Spot 1|Spot 2|Evening news" "$(jq -r '[.spots[].name] | join("|")' <<<"$summary")"
j_expect_eq "the renamed spot's time" "4 18 30" "$(jq -r '.spots[2] | "\(.weekday) \(.hour) \(.minute)"' <<<"$summary")"
rows_before=$(j_rows lvSpots)
j_menu Plik1 acClose
j_wait_exit vx5
j_start vx5 "$J_BIN/VX5" "$J_DOCS/spots.krvvx5"
j_await_window fMain
j_expect_eq "rows after opening" "$rows_before" "$(j_rows lvSpots)"

j_step "a change, then Close: the saving question; Cancel keeps the program open"
j_click acAddSpot
j_menu Plik1 acClose
j_await_message
j_click button:Cancel
j_await_gone QMessageBox
j_running vx5 || j_fail "Cancel ended the program"
j_expect_eq "rows kept" 4 "$(j_rows lvSpots | wc -l)"

j_step "a save that fails keeps the changes"
# The file's place becomes a folder: the program can no longer write the file there.
rm "$J_DOCS/spots.krvvx5"
mkdir "$J_DOCS/spots.krvvx5"
j_expect QMessageBox
j_menu Plik1 acSave
j_await_message
j_step "the program says: $J_TEXT"
j_click button:Ok
j_await_gone QMessageBox
j_expect_eq "rows after the failed save" 4 "$(j_rows lvSpots | wc -l)"
j_menu Plik1 acClose
j_await_message
j_click button:No
j_wait_exit vx5
j_end
