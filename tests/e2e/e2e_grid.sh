#!/usr/bin/env bash
# "вариант1" in the real program under Xvfb with the control panel's initial
# entries (Scale 16, -4 .. 4 by 0,001, a = b = c = 1): the grid plot window
# shows the axes through the centre of its client area, the dotted grid and
# the red parabola.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh" "$@"

e2e_start_xvfb
# "файл" -> "запустить"; CX, CY: the control panel's client area on screen.
e2e_launch ru_RU.UTF-8
cx=$CX
cy=$CY

# The four entry buttons with the initial texts, then "вариант1". Each one
# enables the next; on a slow machine a click may come before that has been
# handled, so the row is pressed again (storing the same values) until the
# plot window appears.
plot=""
for attempt in 1 2 3; do
  e2e_press Button6   # "масштаб"
  e2e_press Button5   # the argument bounds
  e2e_press Button4   # "шаг аргумента"
  e2e_press Button3   # the coefficients
  e2e_press Button1   # "вариант1"
  for _ in $(seq 50); do
    plot=$(e2e_find_window "ГРАФИК\(вариант1\)")
    [ -n "$plot" ] && break 2
    e2e_program_running || fail "the program ended"
    sleep 0.1
  done
  note "no grid plot window after attempt $attempt"
done
[ -n "$plot" ] || fail "no window \"ГРАФИК(вариант1)\" after pressing вариант1"

# Bounds 2, 2, 506 x 738 with the nominal frame: client 498 x 711 at (6, 25).
left=$((2 + E2E_FRAME_LEFT))
top=$((2 + E2E_FRAME_TOP))
e2e_wait_geometry "$plot" "$left" "$top" 498 711 ||
  fail "the grid plot window is at $WIN_X,$WIN_Y ${WIN_W}x$WIN_H, want $left,$top 498x711"
sleep 0.5
e2e_shot plot
e2e_program_running || fail "the program ended"

# The client area as one pixel per line: "x y r g b", client coordinates.
px=$E2E_DIR/plot.px
e2e_client_pixels plot "$left" "$top" 498 711 >"$px"
[ "$(wc -l <"$px")" -eq $((498 * 711)) ] || fail "could not read the grid plot window's pixels"

# Centre (249, 356), half-axes 229 and 336, Scale 16. The first show leaves
# the dotted grid.
result=$(awk '
  { col[$1, $2] = $3 " " $4 " " $5 }
  function dotted(n, len) { return n > len / 5 && n < len * 4 / 5 }
  END {
    black = "0 0 0"; white = "255 255 255"; red = "255 0 0"
    # x axis, drawn last: row 356 from column 20 to 478, whole.
    n = 0; for (x = 20; x <= 478; x++) if (col[x, 356] == black) n++
    if (n != 459) { print "x axis: " n " of 459 black pixels in row 356"; exit }
    if (col[19, 356] != white || col[479, 356] != white) { print "x axis longer than 20 .. 478"; exit }
    # y axis: column 249 from row 692 up to 20, black but where a dotted
    # line crosses it (its gaps are white) or the curve does.
    n = 0
    for (y = 20; y <= 692; y++) {
      if (col[249, y] == black) { n++; continue }
      if (col[249, y] == red || ((y - 20) % 16 == 0 && col[249, y] == white)) continue
      print "y axis: pixel (249, " y ") is " col[249, y]; exit
    }
    if (n < 620) { print "y axis: " n " black pixels in column 249"; exit }
    if (col[249, 693] != white || col[249, 19] != white) { print "y axis longer than 20 .. 692"; exit }
    # Vertical dotted lines at 249 +- 16k, k = 1 .. 14, rows 689 up to 21.
    for (k = 1; k <= 14; k++) for (side = -1; side <= 1; side += 2) {
      x = 249 + side * 16 * k; n = 0; w = 0
      for (y = 21; y <= 689; y++) { if (col[x, y] == black) n++; else if (col[x, y] == white) w++ }
      if (!dotted(n, 669) || w < 669 / 5) { print "no dotted line in column " x " (" n " black)"; exit }
      if (col[x, 690] == black) { print "dotted line in column " x " reaches row 690"; exit }
    }
    for (x = 250; x < 265; x++) { n = 0; for (y = 100; y < 300; y++) if (col[x, y] == black) n++
      if (n > 20) { print "column " x " between the grid lines is dark"; exit } }
    # Horizontal dotted lines at 340 .. 20 above the axis and 372 .. 676 below.
    for (y = 20; y <= 676; y += 16) { if (y == 356) continue
      n = 0; for (x = 23; x < 478; x++) if (col[x, y] == black) n++
      if (!dotted(n, 455)) { print "no dotted line in row " y " (" n " black)"; exit } }
    n = 0; for (x = 23; x < 240; x++) if (col[x, 692] == black) n++
    if (n > 0) { print "a dotted line in row 692, below the last one"; exit }
    # Tick labels in teal: right of the origin below the axis and left of the y axis.
    teal = 0; for (x = 257; x < 480; x++) for (y = 361; y < 376; y++) if (col[x, y] == "0 128 128") teal++
    if (teal < 50) { print "x labels: " teal " teal pixels"; exit }
    teal = 0; for (x = 229; x < 249; x++) for (y = 20; y < 350; y++) if (col[x, y] == "0 128 128") teal++
    if (teal < 100) { print "y labels: " teal " teal pixels"; exit }
    # The parabola y = x^2 + x + 1: known points; the whole set is compared below.
    if (col[185, 148] != red || col[241, 344] != red || col[249, 340] != red || \
        col[265, 308] != red || col[281, 244] != red || col[297, 148] != red) { print "curve misses a known point"; exit }
    nred = 0; for (k in col) if (col[k] == red) nred++
    print "ok " nred " red pixels"
  }' "$px")
case $result in
  ok*) note "grid plot: $result" ;;
  *) fail "grid plot: $result" ;;
esac

# Every red pixel is a point of the exact reference's curve, and every point
# of it in view is red.
e2e_same_red_pixels "$px" grid 498 711 16 -4 4 0.001 1 1 1 0 0 || fail "grid plot: the curve is not the reference's"

if [ -n "${E2E_SHOT_OUT:-}" ]; then cp "$E2E_DIR/plot.png" "$E2E_SHOT_OUT"; fi
exit 0
