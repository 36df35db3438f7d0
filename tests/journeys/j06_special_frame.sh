#!/usr/bin/env bash
# Special frame: the time tile on a spot, its dialog with a style chosen, OK; the spot holds a
# special frame that the totals count and the file keeps; sent to the simulator, the element
# block arrives with the frame.
source "$(dirname "$0")/lib.sh"
j_begin
j_sim_start --width 64 --height 16
j_start_vx5 4 1
j_requires '.class=="TfrmEffect" and .name=="FRMES03"' "the special-frame tiles of the main page"

j_step "the time tile for the first spot"
j_click_cell lvSpots 0
j_expect QMessageBox
j_expect fSpecialFrameSimple
j_click FRMES03
# Until the special-frame editors are in the program the tile says so.
j_wait_for "the time dialog or a message" j_holds '.kind=="window" and (.name=="fSpecialFrameSimple" or .class=="QMessageBox")'
if [ -n "$(jq -c 'select(.kind=="window" and .class=="QMessageBox")' "$J_LAST")" ]; then
  j_click button:Ok
  j_await_gone QMessageBox
  j_requires '.kind=="window" and .name=="fSpecialFrameSimple"' "the special-frame dialog behind the tile"
fi
j_await_window fSpecialFrameSimple
j_click_cell lbStyles 1
j_shot time-dialog
j_click fSpecialFrameSimple/Button1
j_await_gone fSpecialFrameSimple
j_await "the special frame in the spot" '.name=="lbFrameCount" and .text == "1"'
j_shot special-frame

j_step "saved: the file holds one special frame"
j_menu Plik1 acSaveAs
j_file_dialog "$J_DOCS/special.krvvx5"
j_wait_for "the composition file" test -s "$J_DOCS/special.krvvx5"
j_expect_eq "special frames" "true" "$(j_summary "$J_DOCS/special.krvvx5" | jq -c '.spots[0].frames[0].special')"

j_menu Konfiguracja1
j_requires '.kind=="action" and .name=="acDisplays"' "the display list window"
j_menu acDisplays
j_await_window fDisplayList
j_click acCreator
j_await_window fDisplaysCreator
j_fill edDisplayName "Clock display"
j_fill edIP 127.0.0.1
j_fill edPort "$J_SIM_PORT"
j_click btnNext
j_click rbRegular
j_fill edWidth 4
j_fill edHeight 1
j_click cbBoardType
j_key Down Return
j_click btnNext
# The addressing page: the address printed on each module, cell by cell.
j_fill_addresses SG
j_shot addresses
j_click btnNext
j_click btnFinnish
j_await_gone fDisplaysCreator
j_key Escape
j_await_gone fDisplayList

j_step "sent: the element block arrives with the frame"
j_click btnSend
j_await "the sending page" '.name=="btnStart" and .vw > 0'
j_click btnStart
j_sim_await '.type=="frame" and .special and (.specialBlock | length) > 0'
j_end
