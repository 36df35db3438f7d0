#!/usr/bin/env bash
# The remote keypad as an operator uses it: pointed at a display through its settings, started
# a second time (which wakes the first and ends), a spot number typed on the keypad and on the
# keyboard and sent; the display receives switch packets and the answer shows.
source "$(dirname "$0")/lib.sh"
j_begin
# The display holds a composition of twenty spots from an earlier upload.
j_sim_start --stored-spots 20

j_step "the keypad starts and is pointed at the display in its settings"
j_start keypad "$J_BIN/VXSwitcher5"
j_await_window fMain
j_click SpeedButton3
j_await_window fSettings
j_fill edIP 127.0.0.1
j_fill edPort "$J_SIM_PORT"
j_shot keypad-settings
j_click Button1
j_await_gone fSettings
grep -q "^DisplayPort=$J_SIM_PORT\$" "$J_CONFIG/KRV/VXSwitcher5.ini" || j_fail "the settings file has not the port"

j_step "a second start wakes the first and ends without a window"
j_start keypad2 "$J_BIN/VXSwitcher5"
j_wait_exit keypad2 10
j_expect_eq "exit status of the second start" 1 "$J_STATUS"
[ ! -s "$J_OUT/probe-keypad2/shown.log" ] || j_fail "the second start showed a window"
j_use keypad
j_await "the first keypad active" '.kind=="window" and .name=="fMain" and .active'

j_step "spot 12 typed on the keypad and sent"
j_click btn1
j_click btn2
j_expect_eq "number field" 12 "$(j_field edNumber text)"
j_click btnSend
# mode 0 (set spot), spot index 11, frame 0
j_sim_await '.type=="command" and .command=="ce" and .payload=="00000b0000"'
# The display answers OK (two bytes 0xAA) and the status line says so.
j_expect_eq "the display's answer" aaaa \
  "$(jq -r 'select(.type=="command" and .command=="ce") | .answer' "$J_SIM_RECORD" | head -n1)"
j_await "OK in the status line" '.name=="lbStatus" and .text == "Ok"'
j_readme_shot keypad fMain

j_step "spot 3 typed on the keyboard, Return sends it; Page Down asks for the next spot"
j_type 3
j_expect_eq "number field" 3 "$(j_field edNumber text)"
j_key Return
j_sim_await '.type=="command" and .command=="ce" and .payload=="0000020000"'
j_key Next
j_sim_await '.type=="command" and .command=="ce" and (.payload | startswith("01"))'
j_end
