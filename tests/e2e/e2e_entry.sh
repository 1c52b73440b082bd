#!/usr/bin/env bash
# Staged entry with the keyboard and the mouse: the four entry buttons in
# turn enable the plot buttons; the help menu brings up the help window with
# the chosen text; under a full-stop locale the step "0,001" is refused in an
# error box that the keyboard closes.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh" "$@"

# Screen rectangles (x y w h) of the controls, from the client origin CX CY:
# each control's place summed over its parents.
rect() {
  case $1 in
    Edit7) echo $((CX + 136 + 64 + 104)) $((CY + 8)) 49 24 ;;
    Button6) echo $((CX + 136 + 64 + 16)) $((CY + 8)) 75 25 ;;
    Edit5) echo $((CX + 136 + 16 + 72)) $((CY + 40 + 24)) 49 24 ;;
    Edit6) echo $((CX + 136 + 16 + 176)) $((CY + 40 + 24)) 49 24 ;;
    Button5) echo $((CX + 136 + 16)) $((CY + 40)) 265 25 ;;
    Edit4) echo $((CX + 136 + 16 + 128)) $((CY + 40 + 56)) 121 24 ;;
    Button4) echo $((CX + 136 + 16 + 16)) $((CY + 40 + 56)) 105 25 ;;
    Button3) echo $((CX + 72)) $((CY + 129)) 409 24 ;;
    Edit1) echo $((CX + 72 + 192)) $((CY + 128 + 32)) 49 28 ;;
    Edit9) echo $((CX + 72 + 32)) $((CY + 160)) 49 28 ;;
    Button1) echo $((CX + 72 + 88)) $((CY + 128 + 72)) 75 25 ;;
    Button2) echo $((CX + 72 + 256)) $((CY + 128 + 72)) 75 25 ;;
  esac
}
centre() {
  local x y w h
  read -r x y w h < <(rect "$1")
  echo $((x + w / 2)) $((y + h / 2))
}
press() {
  # shellcheck disable=SC2046
  e2e_click $(centre "$1")
}
type_into() {
  local x y
  read -r x y < <(centre "$1")
  e2e_type_into "$x" "$y" "$2"
}
# Dark (enabled black) or red (enabled red) caption pixels of a control,
# inside its frame.
caption_pixels() {
  local shot=$1 control=$2 cond=$3 x y w h
  read -r x y w h < <(rect "$control")
  e2e_count "$shot" $((x + 3)) $((y + 3)) $((w - 6)) $((h - 6)) "$cond"
}
RED='$1 > 180 && $2 < 70 && $3 < 70'
no_error_box() { e2e_window_gone polyplot || fail "error box after $1: unexpected"; }

e2e_start_xvfb

# --- Russian locale: the decimal comma ------------------------------------
e2e_launch ru_RU.UTF-8
note "client area of the control panel at $CX,$CY"
e2e_shot first
for b in Button1 Button2 Button3 Button4; do
  n=$(caption_pixels first "$b" "$E2E_DARK")
  [ "$n" -eq 0 ] || fail "$b looks enabled before its step ($n dark pixels)"
done
[ "$(caption_pixels first Button5 "$RED")" -eq 0 ] || fail "Button5 looks enabled before масштаб"
[ "$(caption_pixels first Button6 "$E2E_DARK")" -gt 20 ] || fail "масштаб does not look enabled"

# A refused scale proves that the keys reach the box: its text comes back
# in the error box, which Return closes.
type_into Edit7 abc
press Button6
box=$(e2e_wait_window polyplot) || exit 1
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key --clearmodifiers Return
e2e_wait_for 5 e2e_window_gone polyplot || fail "Return did not close the error box"
type_into Edit7 20
press Button6
no_error_box масштаб
e2e_shot scale
[ "$(caption_pixels scale Button5 "$RED")" -gt 20 ] || fail "масштаб did not enable the bounds button"

type_into Edit5 -3
type_into Edit6 3
press Button5
no_error_box "the bounds"
type_into Edit4 "0,01"
press Button4
no_error_box "the step"
type_into Edit1 2
type_into Edit9 0,5
e2e_shot before_coefficients
for b in Button1 Button2; do
  [ "$(caption_pixels before_coefficients "$b" "$E2E_DARK")" -eq 0 ] || fail "$b enabled before the coefficients"
done
[ "$(caption_pixels before_coefficients Button3 "$E2E_DARK")" -gt 30 ] || fail "the step did not enable the coefficient button"
press Button3
no_error_box "the coefficients"
e2e_shot entered
for b in Button1 Button2; do
  n=$(caption_pixels entered "$b" "$E2E_DARK")
  note "$b caption: $n dark pixels"
  [ "$n" -gt 20 ] || fail "$b is not enabled after the coefficients"
done

# The plot buttons bring up their windows.
press Button1
e2e_wait_window "ГРАФИК(вариант1)" >/dev/null || exit 1
press Button2
e2e_wait_window "ГРАФИК(вариант2)" >/dev/null || exit 1
no_error_box "the plots"

# Help: "справка" / "о программе", the help text.
e2e_choose "$PANEL" 1 0 2
help=$(e2e_wait_window Form4) || exit 1
e2e_wait_geometry "$help" 196 137 410 317 || fail "help window at $WIN_X,$WIN_Y ${WIN_W}x$WIN_H, want 196,137 410x317"
e2e_shot help
lower=$(e2e_count help 206 282 380 150 "$E2E_DARK")
note "help text: $lower dark pixels in lines 12 to 23"
[ "$lower" -gt 300 ] || fail "the help text is not showing"

# Moved out of the way by the user; "об авторе" brings it back there with
# the credits, five lines at the top and the window colour below them.
xdotool windowmove "$help" 620 10
e2e_wait_geometry "$help" 620 10 410 317 || fail "the help window did not move"
e2e_choose "$PANEL" 1 1 2
help=$(e2e_wait_window Form4) || exit 1
e2e_wait_geometry "$help" 620 10 410 317 || fail "credits at $WIN_X,$WIN_Y ${WIN_W}x$WIN_H, want the last place 620,10 410x317"
e2e_shot credits
top=$(e2e_count credits 624 12 370 60 "$E2E_DARK")
below=$(e2e_count credits 624 120 400 180 "$E2E_DARK")
note "credits: $top dark pixels at the top, $below below the list"
[ "$top" -gt 50 ] || fail "the credits are not showing"
[ "$below" -eq 0 ] || fail "the help text still shows below the credits"
read -r br bg bb < <(e2e_mean credits 624 120 400 180)
[ "$br $bg $bb" != "255 255 255" ] || fail "below the credits is a list, not the window colour"
e2e_program_running || fail "the program ended"
e2e_stop_program

# --- full-stop locale: "0,001" is refused --------------------------------
e2e_launch C.UTF-8
press Button6
press Button5
no_error_box "the bounds under C.UTF-8"
press Button4
box=$(e2e_wait_window polyplot) || exit 1
note "error box $box for the step 0,001"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key --clearmodifiers Return
e2e_wait_for 5 e2e_window_gone polyplot || fail "Return did not close the error box"
e2e_program_running || fail "the program ended after the error box"
e2e_shot refused
[ "$(caption_pixels refused Button3 "$E2E_DARK")" -gt 30 ] || fail "the coefficient button is not enabled after the refused step"
# The loop goes on: the next press is handled.
press Button3
no_error_box "the coefficients under C.UTF-8"
e2e_program_running || fail "the program ended"
note "ok"
