#!/usr/bin/env bash
# A plot that cannot be drawn is reported once, not once per repaint: a
# constant polynomial in "вариант2" and a scale of 0 in "вариант1" each give
# one error box, and after it is dismissed no other box follows.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh" "$@"

e2e_start_xvfb
e2e_launch ru_RU.UTF-8

# a = 0, b = 0: y = 1 everywhere.
e2e_type Edit1 "0"
e2e_type Edit2 "0"
e2e_press Button6   # "масштаб"
e2e_press Button5   # the argument bounds
e2e_press Button4   # "шаг аргумента"
e2e_press Button3   # the coefficients
e2e_press Button2   # "вариант2"
expect_boxes 1 "constant polynomial"
e2e_keys_to polyplot Return
expect_boxes 0 "after the box was dismissed"
plot=$(e2e_wait_window "ГРАФИК(вариант2)")
# Raising the window over the control panel repaints it; the failure is not
# reported again.
xdotool windowraise "$plot"
expect_boxes 0 "after a repaint of the same failure"

# Scale 0 in the grid plot: refused once.
e2e_type Edit7 "0"
e2e_press Button6   # "масштаб"
e2e_press Button1   # "вариант1"
expect_boxes 1 "scale 0"
e2e_keys_to polyplot Return
expect_boxes 0 "after the scale box was dismissed"
e2e_program_running || fail "the program ended"
note "one box per failure"
