#!/usr/bin/env bash
# Staged entry with the keyboard and the mouse: the four entry buttons in
# turn enable the plot buttons; the help menu brings up the help window with
# the chosen text; under a full-stop locale the step "0,001" is refused in an
# error box that the keyboard closes.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh" "$@"

no_error_box() { e2e_window_gone polyplot || fail "error box after $1: unexpected"; }

e2e_start_xvfb

# --- Russian locale: the decimal comma ------------------------------------
e2e_launch ru_RU.UTF-8
note "client area of the control panel at $CX,$CY"
for b in Button1 Button2 Button3 Button4 Button5; do
  ! e2e_enabled "$b" || fail "$b is enabled before its step"
done
e2e_enabled Button6 || fail "масштаб is not enabled"

# A refused scale proves that the keys reach the box: its text comes back
# in the error box, which Return closes.
e2e_type Edit7 abc
e2e_press Button6
e2e_wait_window polyplot >/dev/null || exit 1
e2e_keys_to polyplot Return
e2e_wait_for 5 e2e_window_gone polyplot || fail "Return did not close the error box"
e2e_type Edit7 20
e2e_press Button6
no_error_box масштаб
e2e_wait_for 0 e2e_enabled Button5 || fail "масштаб did not enable the bounds button"

e2e_type Edit5 -3
e2e_type Edit6 3
e2e_press Button5
no_error_box "the bounds"
e2e_type Edit4 "0,01"
e2e_press Button4
no_error_box "the step"
e2e_type Edit1 2
e2e_type Edit9 0,5
for b in Button1 Button2; do
  ! e2e_enabled "$b" || fail "$b enabled before the coefficients"
done
e2e_enabled Button3 || fail "the step did not enable the coefficient button"
e2e_press Button3
no_error_box "the coefficients"
for b in Button1 Button2; do
  e2e_wait_for 0 e2e_enabled "$b" || fail "$b is not enabled after the coefficients"
done

# The plot buttons bring up their windows.
e2e_press Button1
e2e_wait_window "ГРАФИК(вариант1)" >/dev/null || exit 1
e2e_press Button2
e2e_wait_window "ГРАФИК(вариант2)" >/dev/null || exit 1
no_error_box "the plots"

# Help: "справка" / "о программе", the help text.
e2e_menu "$PANEL" справка "о программе"
help=$(e2e_wait_window Form4) || exit 1
e2e_wait_geometry "$help" 196 137 410 317 || fail "help window at $WIN_X,$WIN_Y ${WIN_W}x$WIN_H, want 196,137 410x317"
e2e_shot help
e2e_geometry "$help"
lower=$(e2e_count help $((WIN_X + 10)) $((WIN_Y + 145)) 380 150 "$E2E_DARK")
note "help text: $lower dark pixels in lines 12 to 23"
[ "$lower" -gt 300 ] || fail "the help text is not showing"

# Moved out of the way by the user; "об авторе" brings it back there with
# the credits, five lines at the top and the window colour below them.
e2e_move_window "$help" 620 10
e2e_wait_geometry "$help" 620 10 410 317 || fail "the help window did not move"
e2e_menu "$PANEL" справка "об авторе"
help=$(e2e_wait_window Form4) || exit 1
e2e_wait_geometry "$help" 620 10 410 317 || fail "credits at $WIN_X,$WIN_Y ${WIN_W}x$WIN_H, want the last place 620,10 410x317"
e2e_shot credits
e2e_geometry "$help"
top=$(e2e_count credits $((WIN_X + 4)) $((WIN_Y + 2)) 370 60 "$E2E_DARK")
below=$(e2e_count credits $((WIN_X + 4)) $((WIN_Y + 110)) 400 180 "$E2E_DARK")
note "credits: $top dark pixels at the top, $below below the list"
[ "$top" -gt 50 ] || fail "the credits are not showing"
[ "$below" -eq 0 ] || fail "the help text still shows below the credits"
read -r br bg bb < <(e2e_mean credits $((WIN_X + 4)) $((WIN_Y + 110)) 400 180)
[ "$br $bg $bb" != "255 255 255" ] || fail "below the credits is a list, not the window colour"
e2e_program_running || fail "the program ended"
e2e_stop_program

# --- full-stop locale: "0,001" is refused --------------------------------
e2e_launch C.UTF-8
e2e_press Button6
e2e_press Button5
no_error_box "the bounds under C.UTF-8"
e2e_press Button4
box=$(e2e_wait_window polyplot) || exit 1
note "error box $box for the step 0,001"
e2e_keys_to polyplot Return
e2e_wait_for 5 e2e_window_gone polyplot || fail "Return did not close the error box"
e2e_program_running || fail "the program ended after the error box"
e2e_enabled Button3 || fail "the coefficient button is not enabled after the refused step"
# The loop goes on: the next press is handled.
e2e_press Button3
no_error_box "the coefficients under C.UTF-8"
e2e_program_running || fail "the program ended"
note "ok"
