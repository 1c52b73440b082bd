#!/usr/bin/env bash
# "вариант1", then "вариант2", in the real program under Xvfb with the
# control panel's initial entries (Scale 16, -4 .. 4 by 0,001, a = b = c = 1):
# the grid plot window shows the axes through the centre of its client
# area, the dotted grid and the red parabola; the auto-scaled one both axes,
# both labels and the red curve across the whole plot area.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh" "$@"
# shellcheck source=tests/e2e/pixels_lib.sh
source "$here/pixels_lib.sh"

e2e_start_xvfb
e2e_launch ru_RU.UTF-8

# The four entry buttons with the initial texts; each press waits until its
# button is enabled.
e2e_press Button6   # "масштаб"
e2e_press Button5   # the argument bounds
e2e_press Button4   # "шаг аргумента"
e2e_press Button3   # the coefficients

# button, window, kind, the client area under the nominal frame: вариант1's
# bounds 2, 2, 506 x 738, вариант2's 509, 1, 513 x 412 (a window manager's
# frame gives the client another place and size).
for plot in "Button1 ГРАФИК(вариант1) grid 6 25 498 711" "Button2 ГРАФИК(вариант2) auto 513 24 505 385"; do
  read -r button name kind x y w h <<<"$plot"
  e2e_press "$button"
  id=$(e2e_wait_window "$name")
  e2e_wait_geometry "$id" "$x" "$y" "$w" "$h" ||
    fail "$name: client area at $WIN_X,$WIN_Y ${WIN_W}x$WIN_H, want $x,$y ${w}x$h under the nominal frame"
  e2e_geometry "$id"
  note "$name: client area ${WIN_W}x$WIN_H at $WIN_X,$WIN_Y"
  e2e_expect_one_paint "$id" "the first show of $name"
  # Axes, grid, labels and curve: pixel for pixel what the program's own
  # forms draw offscreen at this client size and outer width (the drawing
  # rules themselves are checked by the window tests).
  expect_plot_pixels "$id" "$kind" "$name"
  if [ -n "${E2E_SHOT_OUT:-}" ]; then cp "$E2E_DIR/pixels.png" "$E2E_SHOT_OUT-$kind.png"; fi
done
exit 0
