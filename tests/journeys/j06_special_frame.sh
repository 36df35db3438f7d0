#!/usr/bin/env bash
# Special frame: the time tile on a spot, its dialog with a style chosen, OK; the frame opened
# again in the advanced editor from the strip: the time made smaller, without seconds, and
# moved, an analog clock and a label with a typed text added and placed on the working area
# with the mouse, OK; the strip shows the frame live; the file keeps the elements and the
# label; sent to the simulator, the element block arrives with both elements.
source "$(dirname "$0")/lib.sh"
j_begin
j_sim_start --width 64 --height 32
j_start_vx5 4 2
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

j_step "the advanced editor from the strip: the time smaller, without seconds, in the top left corner"
j_expect fSpecialFrameAdvanced
j_double_click_cell pbFrames 0
j_await_window fSpecialFrameAdvanced
j_await "the time on the working area" '.name=="imgSlot1" and .vw > 0'
read -r bx by bw bh < <(j_rect pbBkg)
j_click imgSlot1
j_await "the time's options" '.kind=="tab" and .page=="tbTime" and .checked'
j_choose cbTimeSize 1
j_choose cbTimeFormat HH:MM
j_drag_to imgSlot1 "$bx" "$by"

j_step "an analog clock in the second slot, moved to the right edge"
j_choose cbSlotKind2 "$(j_message 222)"
j_await "the clock on the working area" '.name=="imgSlot2" and .vw > 0'
read -r _ _ cw _ < <(j_rect imgSlot2)
j_drag_to imgSlot2 $(( bx + bw - cw )) "$by"

j_step "a label with a typed text, moved to the bottom left corner"
j_click acAddTextLabel
j_await "the label on the working area" '.name=="imgLabel1" and .vw > 0'
j_fill edLabelText "Hi"
j_await "the label's row" ".win==\"fSpecialFrameAdvanced\" and .class==\"QLabel\" and .text==\"Hi\""
read -r _ _ _ lh < <(j_rect imgLabel1)
j_drag_to imgLabel1 "$bx" $(( by + bh - lh ))
# Where they went in display pixels: the working area shows the 64 x 32 display zoomed.
zoom=$(( bw / 64 ))
clock_x=$(( (bw - cw) / zoom ))
label_y=$(( (bh - lh) / zoom ))
j_shot advanced-editor
j_click fSpecialFrameAdvanced/btnOk
j_await_gone fSpecialFrameAdvanced

j_step "the strip shows the frame live: its clock moves"
read -r sx sy sw sh < <(j_cell_rect pbFrames 0 0)
# The right half of the frame's cell, where the clock is.
clock_part="$(( sx + sw / 2 )) $sy $(( sw / 2 )) $sh"
# shellcheck disable=SC2086
j_shot_part strip-live $clock_part
# shellcheck disable=SC2086
j_wait_for "the frame's clock to move in the strip" j_part_changed "$J_PART" $clock_part
j_shot strip-later

j_step "saved: the file holds the special frame with its elements and label"
j_save_as "$J_DOCS/special.krvvx5"
frame=$(j_summary "$J_DOCS/special.krvvx5" | jq -c '.spots[0].frames[0]')
j_expect_eq "special frames" "true" "$(jq -c '.special' <<<"$frame")"
j_expect_eq "elements (slot, kind, place, size)" "[[0,1,0,0,1],[1,4,$clock_x,0,1]]" \
  "$(jq -c '[.specialFrame.elements[] | [.slot, .kind, .x, .y, .size]]' <<<"$frame")"
j_expect_eq "labels (text, place)" "[[\"Hi\",0,$label_y]]" \
  "$(jq -c '[.specialFrame.labels[] | [.text, .x, .y]]' <<<"$frame")"
j_expect_eq "the label burnt into the pixels" "true" "$(jq -c '.lit > 0' <<<"$frame")"

j_step "a display at the simulator, entered through the wizard"
j_menu Konfiguracja1
j_requires '.kind=="action" and .name=="acDisplays"' "the display list window"
j_new_display "Clock display" 4 2
j_key Escape
j_await_gone fDisplayList

j_step "sent: the element block arrives with the time and the clock"
j_click btnSend
j_await "the sending page" '.name=="btnStart" and .vw > 0'
j_click btnStart
j_sim_await '.type=="frame" and .special and (.specialBlock | length) > 0'
# 13 bytes an element: the kind byte first, then (time and clock alike) UTC offset, a spare
# byte, the icon or face byte and x and y as big-endian 16-bit numbers.
block=$(jq -r 'select(.type=="frame" and .special) | .specialBlock' "$J_SIM_RECORD" | head -n1)
j_expect_eq "kinds of the first two slots" "01 04" "${block:0:2} ${block:26:2}"
j_expect_eq "places of the time and the clock" "0000 0000 $(printf '%04x' "$clock_x") 0000" \
  "${block:8:4} ${block:12:4} ${block:34:4} ${block:38:4}"
j_expect_eq "the label in the frame's picture" "true" \
  "$(jq -r 'select(.type=="frame" and .special) | .pixels | test("[1-9a-f]")' "$J_SIM_RECORD" | head -n1)"
j_end
