#!/usr/bin/env bash
# First start, the question answered Yes: the display kind and size dialog, a size chosen, the
# main window in that size; Save as writes a composition the model reads back with one empty
# spot; closing and starting again asks nothing.
source "$(dirname "$0")/lib.sh"
j_begin

j_step "Yes to the first question opens the kind and size dialog"
j_start vx5 "$J_BIN/VX5"
j_await_window fQuestion
j_click fQuestion/btnOk
j_await_window fDisplaysKindAndSize
j_await_gone fQuestion

j_step "a single-sided rectangle of 6 x 2 modules of the first module type"
j_fill_kind_and_size 6 2
j_readme_shot kind-and-size fDisplaysKindAndSize
j_click fDisplaysKindAndSize/btnOk

j_step "the main window shows the composition in that size"
j_await_window fMain
j_await_gone fDisplaysKindAndSize
j_shot main-window
[ -n "$(j_config_xml)" ] || j_fail "the composition's parameters were not stored"
j_await "one spot in the list" '.kind=="cell" and .name=="lvSpots" and .row==0'
[ -z "$(j_query 'select(.kind=="cell" and .name=="lvSpots" and .row==1)')" ] || j_fail "more than one spot"

j_step "Save as writes the composition"
j_save_as "$J_DOCS/first.krvvx5"
summary=$(j_summary "$J_DOCS/first.krvvx5")
j_expect_eq "size in modules" "6 2" "$(jq -r '"\(.widthModules) \(.heightModules)"' <<<"$summary")"
j_expect_eq "spots and frames" "1 0" "$(jq -r '"\(.spots | length) \(.spots[0].frames | length)"' <<<"$summary")"

j_step "Close ends the program and keeps the settings; a new start asks nothing"
j_menu Plik1 acClose
j_wait_exit vx5
j_expect_eq "exit status" 0 "$J_STATUS"
j_start vx5 "$J_BIN/VX5"
j_await_window fMain
j_shot second-start
j_ever_shown fQuestion vx5 && j_fail "the second start asked the question again"
j_menu Plik1 acClose
j_wait_exit vx5
j_end
