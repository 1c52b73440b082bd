#!/usr/bin/env bash
# "вариант2" in the real program under Xvfb with the control panel's initial
# entries: the auto-scaled plot window shows both axes, both labels and the
# red curve across the whole plot area.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh" "$@"
# shellcheck source=tests/e2e/pixels_lib.sh
source "$here/pixels_lib.sh"

e2e_start_xvfb
# "файл" -> "запустить"; CX, CY: the control panel's client area on screen.
e2e_launch ru_RU.UTF-8

# The four entry buttons, with the initial texts, then "вариант2".
e2e_press Button6   # "масштаб"
e2e_press Button5   # the argument bounds
e2e_press Button4   # "шаг аргумента"
e2e_press Button3   # the coefficients
e2e_press Button2   # "вариант2"

plot=$(e2e_wait_window "ГРАФИК(вариант2)")
# Bounds 509, 1, 513 x 412: under the nominal frame a client of 505 x 385 at
# (513, 24); a window manager's frame gives the client another place and size.
e2e_wait_geometry "$plot" 513 24 505 385 ||
  fail "the auto-scaled plot window is at $WIN_X,$WIN_Y ${WIN_W}x$WIN_H, want outer bounds 509,1 513x412"
e2e_geometry "$plot"
note "client area ${WIN_W}x$WIN_H at $WIN_X,$WIN_Y"
e2e_expect_one_paint "$plot" "the first show of вариант2"

# Axes, both value labels and the curve over the whole plot area: pixel for
# pixel what the program's own forms draw offscreen at this client size and
# outer width (the drawing rules themselves are checked by the window tests).
expect_plot_pixels "$plot" auto "вариант2"

if [ -n "${E2E_SHOT_OUT:-}" ]; then cp "$E2E_DIR/pixels.png" "$E2E_SHOT_OUT"; fi
exit 0
