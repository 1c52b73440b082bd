#!/usr/bin/env bash
# Exploring in the real program under Xvfb, with the initial entries: Ctrl
# and the wheel over "вариант1" make the scale 17 (the box says so, the
# picture is the forms' at 17), Ctrl+Z brings back 16 and the first picture;
# a drag across "вариант2" from the column of x = -2 to that of x = 2 makes
# the bounds -2 and 2; the up arrow in the step box makes it 0,002.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh" "$@"
# shellcheck source=tests/e2e/pixels_lib.sh
source "$here/pixels_lib.sh"

e2e_start_xvfb
e2e_launch ru_RU.UTF-8
e2e_press Button6
e2e_press Button5
e2e_press Button4
e2e_press Button3

# A box's text as the program has it: selected and copied to the clipboard.
box_text() {
  local x y
  read -r x y < <(e2e_centre "$1")
  e2e_click "$x" "$y" "$PANEL"
  xdotool key --clearmodifiers ctrl+a ctrl+c
  e2e_sync
  xclip -selection clipboard -o 2>/dev/null
}
box_says() { [ "$(box_text "$1")" = "$2" ]; }
expect_box() {
  e2e_wait_for 0 box_says "$1" "$2" || fail "$1 shows \"$(box_text "$1")\", want \"$2\" ($3)"
  note "$1 shows \"$2\" $3"
}

# --- zoom in вариант1, and back -----------------------------------------------
e2e_press Button1
grid=$(e2e_wait_window "ГРАФИК(вариант1)")
expect_plot_pixels "$grid" grid "вариант1"
e2e_geometry "$grid"
xdotool mousemove --sync $((WIN_X + WIN_W / 2)) $((WIN_Y + WIN_H / 2))
e2e_wait_for 5 e2e_pointer_over "$grid" || fail "the pointer is not over the grid plot"
# One notch up with Ctrl held.
xdotool keydown ctrl click 4 keyup ctrl
e2e_sync
expect_plot_pixels "$grid" grid "Ctrl+wheel up" Edit7=17
expect_box Edit7 17 "after Ctrl+wheel up"
xdotool key --clearmodifiers ctrl+z
e2e_sync
expect_box Edit7 16 "after Ctrl+Z"
expect_plot_pixels "$grid" grid "Ctrl+Z"

# --- a drag across вариант2 ---------------------------------------------------
e2e_press Button2
auto=$(e2e_wait_window "ГРАФИК(вариант2)")
expect_plot_pixels "$auto" auto "вариант2"
e2e_geometry "$auto"
e2e_frame "$auto"
# The columns the pass puts x = -2 and x = 2 on: sx = (outer width - 40) / 8,
# x0 = 10 - round(-4 sx), ties to even.
read -r from to < <(python3 -c '
import sys
w = int(sys.argv[1]); sx = (w - 40) / 8; x0 = 10 - round(-4 * sx)
print(round(-2 * sx) + x0, round(2 * sx) + x0)' $((WIN_W + FR_L + FR_R)))
y=$((WIN_Y + WIN_H / 2))
xdotool mousemove --sync $((WIN_X + from)) "$y"
e2e_wait_for 5 e2e_pointer_over "$auto" || fail "the pointer is not over the auto-scaled plot"
xdotool mousedown 1
xdotool mousemove --sync $((WIN_X + (from + to) / 2)) "$y"
xdotool mousemove --sync $((WIN_X + to)) "$y"
xdotool mouseup 1
e2e_sync
expect_plot_pixels "$auto" auto "a drag from column $from to $to" Edit5=-2 Edit6=2
expect_box Edit5 -2 "after the drag"
expect_box Edit6 2 "after the drag"

# --- the up arrow in the step box -----------------------------------------------
read -r x y < <(e2e_centre Edit4)
e2e_click "$x" "$y" "$PANEL"
xdotool key --clearmodifiers Up
e2e_sync
expect_box Edit4 0,002 "after the up arrow"
expect_plot_pixels "$auto" auto "the up arrow in the step box" Edit5=-2 Edit6=2 Edit4=0,002
expect_boxes 0 "exploring"
exit 0
