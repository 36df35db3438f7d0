#!/usr/bin/env bash
# Generate: a spot selected, an effect tile, a text typed in the text panel, a preset clicked;
# the editor preview plays, OK puts the frames into the spot; the totals show them; saved,
# closed and opened again from the command line: the same frames, byte for byte.
source "$(dirname "$0")/lib.sh"
j_begin
j_start_vx5 8 1
j_requires '.class=="TfrmEffect" and .name=="FRM00"' "the effect tiles of the main page"

j_step "the first effect for the first spot, with a text"
j_click_cell lvSpots 0
j_click FRM00
j_await "the editor page" '.name=="pEditorPage" and .vw > 0'
j_click mText
j_key ctrl+a
j_type "Hello VX5"

j_step "a preset tile generates, the editor preview plays"
j_click FRM0
j_await "the generated frames in the editor preview" '.name=="lbFramesCount" and .vw > 0 and (.text | test("[1-9]"))'
j_shot editor-preview
# OK (the action acInsertFramesOk) under the inputs.
j_click fMain/Button1
j_await "the frames in the spot" '.name=="lbFrameCount" and .text != "0"'
frames=$(j_field lbFrameCount text)
j_step "$frames frames, total time $(j_field lbSumOfDuration text)"
j_readme_shot generated fMain

j_step "saved, closed, opened again from the command line: the same bytes"
j_save_as "$J_DOCS/generated.krvvx5"
summary=$(j_summary "$J_DOCS/generated.krvvx5")
j_expect_eq "frames in the file" "$frames" "$(jq -r '.spots[0].frames | length' <<<"$summary")"
j_menu Plik1 acClose
j_wait_exit vx5
j_start vx5 "$J_BIN/VX5" "$J_DOCS/generated.krvvx5"
j_await_window fMain
j_expect_eq "frames after opening" "$frames" "$(j_field lbFrameCount text)"
j_save_as "$J_DOCS/again.krvvx5"
j_expect_eq "frames, byte for byte" "$(jq -c '.spots' <<<"$summary")" \
  "$(j_summary "$J_DOCS/again.krvvx5" | jq -c '.spots')"
j_menu Plik1 acClose
j_wait_exit vx5
j_end
