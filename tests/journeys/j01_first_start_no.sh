#!/usr/bin/env bash
# First start, the question about the composition's parameters answered No: the program ends,
# its main window was never shown and no settings file was written.
source "$(dirname "$0")/lib.sh"
j_begin

j_step "the first start asks for the composition's parameters"
j_start vx5 "$J_BIN/VX5"
j_await_window fQuestion
[ -n "$(j_field fQuestion/lbQuestion text)" ] || j_fail "the question has no text"
j_shot first-start-question

j_step "No ends the program"
j_click fQuestion/btnCancel
j_wait_exit vx5
j_expect_eq "exit status" 0 "$J_STATUS"
j_ever_shown fMain vx5 && j_fail "the main window was shown"
[ -z "$(j_config_xml)" ] || j_fail "config.xml was written: $(j_config_xml)"
j_end
