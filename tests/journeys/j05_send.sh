#!/usr/bin/env bash
# Send: the display-controller simulator runs as its own process on 127.0.0.1 at a free port; a
# display pointing at it is entered through the new-display wizard of the display list; in
# Send mode Start uploads the composition: the simulator holds the schedule block, the spot
# headers and the frames as saved, and the console shows the run. A second run with the
# simulator hanging up in the middle of the upload resumes and ends complete. Then the wizard's
# display makes way for one made with Add and Type and size alone (never addressed): the
# frames the simulator decodes from its upload are the composition's frames.
source "$(dirname "$0")/lib.sh"
j_begin
j_sim_start --width 64 --height 16
j_start_vx5 4 1
j_save_as "$J_DOCS/first.krvvx5"
"$J_BIN/vx5journeytool" composition "$J_DOCS/send.krvvx5" "$J_DOCS/first.krvvx5" 4 1 5 3
j_menu Plik1 acClose
j_wait_exit vx5
j_start vx5 "$J_BIN/VX5" "$J_DOCS/send.krvvx5"
j_await_window fMain
j_menu Konfiguracja1
j_requires '.kind=="action" and .name=="acDisplays"' "the display list window"

j_step "a display entered through the new-display wizard"
j_new_display "Journey display" 4 1
j_await "the display in the list" '.kind=="cell" and .name=="lvDisplays" and (.text | test("Journey display"))'
j_shot display-list
j_key Escape
j_await_gone fDisplayList

j_step "Send mode, Start: the simulator receives the composition"
j_click btnSend
j_await "the sending page" '.name=="btnStart" and .vw > 0'
j_click btnStart
j_sim_await '.type=="summary" and .framesReceived >= 8'
summary=$(j_summary "$J_DOCS/send.krvvx5")
j_sim_await '.type=="command" and .command=="cb"'
j_expect_eq "spot headers" 2 "$(jq -s '[.[] | select(.type=="command" and .command=="cd")] | length' "$J_SIM_RECORD")"
j_expect_eq "frame times" "$(jq -c '[.spots[].frames[].time]' <<<"$summary")" \
  "$(jq -sc '[.[] | select(.type=="frame") | .time]' "$J_SIM_RECORD")"
j_await "the console's lines" '.kind=="cell" and .name=="lvConsole"'
j_readme_shot sending fMain

j_step "a second run that the display hangs up in the middle resumes and ends complete"
# A new simulator at the same port, which aborts the first upload after three frames.
j_sim_start --width 64 --height 16 --port "$J_SIM_PORT" --hang-up-after-frames 3
j_click btnStart
j_sim_await '.type=="summary" and .hangUps == 1'
# The sender comes back, asks where the upload stopped and goes on from there.
j_sim_await '.type=="command" and .command=="d5"'
j_wait_for "every frame at the display" j_sim_frames_complete 8
j_shot resumed

j_step "a display made with Add and Type and size, never addressed, shows the composition's frames"
j_await "the upload to end" '.name=="btnStart" and .text=="Start"'
j_menu Konfiguracja1 acDisplays
j_await_window fDisplayList
j_click acDelete
j_await_message
j_click button:Yes
j_await_gone QMessageBox
j_click acAdd
j_await_window fDisplayInfo
j_fill edDisplayName "Added display"
j_fill edIP 127.0.0.1
j_fill edPort "$J_SIM_PORT"
j_click fDisplayInfo/Button3
j_await_gone fDisplayInfo
j_click acSize
j_await_window fDisplaysKindAndSize
j_fill_kind_and_size 4 1
j_click fDisplaysKindAndSize/btnOk
j_await_gone fDisplaysKindAndSize
j_await "the display's kind and size in the list" \
  '.win=="fDisplayList" and .kind=="cell" and .name=="lvDisplays" and .row==0 and .col==4 and (.text | test("^4 x 1"))'
j_shot added-display
j_key Escape
j_await_gone fDisplayList
# A fresh simulator at the same port: its record holds this upload alone.
j_sim_start --width 64 --height 16 --port "$J_SIM_PORT"
j_click btnStart
j_sim_await '.type=="summary" and .framesReceived >= 8'
j_await "the upload to end" '.name=="btnStart" and .text=="Start"'
j_expect_eq "the decoded frames" "$(jq -r '.spots[].frames[].md5' <<<"$summary")" \
  "$(jq -r 'select(.type=="frame") | .pixels' "$J_SIM_RECORD" | while read -r hex; do
       xxd -r -p <<<"$hex" | md5sum | cut -d' ' -f1
     done)"
j_shot added-display-sent
j_end
