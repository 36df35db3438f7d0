#!/usr/bin/env bash
# Pictures: a picture made by the test chosen in the picture explorer of the editor page for
# the pictures effect; its frames land in the spot and the file keeps them lit.
# (Still to come here: a movie extracted from the movie explorer with progress, and a Flash
# movie extracted from the Flash explorer.)
source "$(dirname "$0")/lib.sh"
j_begin
# The explorers open at the home folder.
"$J_BIN/vx5journeytool" png "$J_HOME/picture.png" 64 16
j_start_vx5 4 1
j_requires '.class=="TfrmEffect" and .name=="FRM50"' "the pictures tile of the main page"

j_step "the pictures effect with a picture chosen in the picture explorer"
j_click_cell lvSpots 0
j_scroll_into_view FRM50 sbEffects
j_click FRM50
j_await "the editor page" '.name=="pEditorPage" and .vw > 0'
j_await "the picture in the explorer's list" '.kind=="cell" and .text=="picture.png"'
line=$(j_entry_where "picture.png" '.kind=="cell" and .text=="picture.png"')
# shellcheck disable=SC2046
j_click_at $(j_center "$line")
j_click FRM0
j_await "the generated frames in the editor preview" '.name=="lbFramesCount" and .vw > 0 and (.text | test("[1-9]"))'
j_shot picture-preview
j_click fMain/Button1
j_await "the frames in the spot" '.name=="lbFrameCount" and .text != "0"'
j_shot picture-in-spot

j_step "saved: the file holds lit frames"
j_menu Plik1 acSaveAs
j_file_dialog "$J_DOCS/picture.krvvx5"
j_wait_for "the composition file" test -s "$J_DOCS/picture.krvvx5"
lit=$(j_summary "$J_DOCS/picture.krvvx5" | jq '[.spots[0].frames[].lit] | max')
[ "$lit" -gt 0 ] || j_fail "the picture's frames are dark"
j_menu Plik1 acClose
j_wait_exit vx5
j_end
