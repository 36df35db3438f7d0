#!/usr/bin/env bash
# Language: French and then Polish chosen from the Language menu: every visible caption of the
# main window and of a dialog of each area changes (no English left), and none is cut off at
# the window's default size.
source "$(dirname "$0")/lib.sh"
j_begin
j_start_vx5 4 1

# The captions of the main window and of the composition settings dialog in English.
j_captions fMain >"$J_OUT/fMain-EN.txt"
j_menu Konfiguracja1 acCompoSettings
j_await_window fCompoSetting
j_captions fCompoSetting >"$J_OUT/fCompoSetting-EN.txt"
j_click fCompoSetting/btnCancel
j_await_gone fCompoSetting

# What reads the same in every language: names, and the display size in modules and pixels.
same_everywhere='^(MB|m²|KRV VexoStudio 5|[0-9]+ x [0-9]+ \([0-9]+px x [0-9]+px\))$'
# Words that are the same in English and in that language.
declare -A same_in=([FR]='^(Configuration|Instant|Type|Dimensions|Module|Flash|Date|Rotation|Plasma( [0-9])?)$'
                   [PL]='^(Flash)$')

# j_check_language CODE MENU_ITEM: switches the language and checks the main window and
# the dialog.
j_check_language()
{
  local code=$1 item=$2
  j_step "language $code from the menu"
  j_menu mLanguage "$item"
  j_shot "main-window-$code"
  local window
  for window in fMain fCompoSetting; do
    if [ "$window" = fCompoSetting ]; then
      j_menu Konfiguracja1 acCompoSettings
      j_await_window fCompoSetting
      j_shot "composition-settings-$code"
    fi
    j_captions "$window" >"$J_OUT/$window-$code.txt"
    # A caption that reads as its English one is English left over.
    local left
    left=$(cut -f2 "$J_OUT/$window-$code.txt" | grep -vxE "$same_everywhere" | grep -vxE "${same_in[$code]}" \
             | grep -Fxf <(cut -f2 "$J_OUT/$window-EN.txt") || true)
    [ -z "$left" ] || j_fail "English left in $window ($code): $(echo "$left" | paste -sd '|')"
    # Every widget that had a caption in English has one now.
    local gone
    gone=$(cut -f1 "$J_OUT/$window-EN.txt" | grep -v '^$' | grep -vxFf <(cut -f1 "$J_OUT/$window-$code.txt") || true)
    [ -z "$gone" ] || j_fail "captions gone in $window ($code): $(echo "$gone" | paste -sd ' ')"
    local cut
    cut=$(j_cut_texts "$window")
    [ -z "$cut" ] || j_fail "cut texts in $window ($code): $(echo "$cut" | paste -sd '|')"
    if [ "$window" = fCompoSetting ]; then
      j_click fCompoSetting/btnCancel
      j_await_gone fCompoSetting
    fi
  done
}

# The Language menu lists Polish, English and French in that order.
j_check_language FR MENULANG2
j_check_language PL MENULANG0
j_end
