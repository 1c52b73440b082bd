#!/usr/bin/env bash
# "вариант1" in the real program under Xvfb with the control panel's initial
# entries (Scale 16, -4 .. 4 by 0,001, a = b = c = 1): the grid plot window
# shows the axes through the centre of its client area, the dotted grid and
# the red parabola.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh" "$@"
# shellcheck source=tests/e2e/pixels_lib.sh
source "$here/pixels_lib.sh"

e2e_start_xvfb
# "файл" -> "запустить"; CX, CY: the control panel's client area on screen.
e2e_launch ru_RU.UTF-8

# The four entry buttons with the initial texts, then "вариант1"; each
# press waits until its button is enabled.
e2e_press Button6   # "масштаб"
e2e_press Button5   # the argument bounds
e2e_press Button4   # "шаг аргумента"
e2e_press Button3   # the coefficients
e2e_press Button1   # "вариант1"
plot=$(e2e_wait_window "ГРАФИК(вариант1)")

# Bounds 2, 2, 506 x 738: under the nominal frame a client of 498 x 711 at
# (6, 25); a window manager's frame gives the client another place and size.
e2e_wait_geometry "$plot" 6 25 498 711 ||
  fail "the grid plot window is at $WIN_X,$WIN_Y ${WIN_W}x$WIN_H, want outer bounds 2,2 506x738"
e2e_geometry "$plot"
note "client area ${WIN_W}x$WIN_H at $WIN_X,$WIN_Y"
e2e_expect_one_paint "$plot" "the first show of вариант1"

# Axes, dotted grid, tick labels and curve: pixel for pixel what the
# program's own forms draw offscreen at this client size (the drawing rules
# themselves are checked by the window tests).
expect_plot_pixels "$plot" grid "вариант1"

if [ -n "${E2E_SHOT_OUT:-}" ]; then cp "$E2E_DIR/pixels.png" "$E2E_SHOT_OUT"; fi
exit 0
