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

# Bounds 2, 2, 506 x 738: under the nominal frame a client of 498 x 711 at
# (6, 25); a window manager's frame gives the client another place and size.
e2e_wait_geometry "$plot" 6 25 498 711 ||
  fail "the grid plot window is at $WIN_X,$WIN_Y ${WIN_W}x$WIN_H, want outer bounds 2,2 506x738"
e2e_geometry "$plot"
left=$WIN_X top=$WIN_Y cw=$WIN_W ch=$WIN_H
note "client area ${cw}x$ch at $left,$top"

# The centre as the reference rounds it: (249, 356) in the 498 x 711 client.
[ -x "${E2E_REFERENCE:-}" ] || fail "E2E_REFERENCE does not name the reference tool"
read -r ox oy < <("$E2E_REFERENCE" grid "$cw" "$ch" 16 -4 4 0.001 1 1 1 0 0 | head -n1)
[ -n "$oy" ] || fail "the reference tool gave no centre"

# Half-axes 20 px short of the edges (229 and 336 in the 498 x 711 client),
# Scale 16. The first show leaves the dotted grid.
grid_check='
  { col[$1, $2] = $3 " " $4 " " $5 }
  function dotted(n, len) { return n > len / 5 && n < len * 4 / 5 }
  END {
    black = "0 0 0"; white = "255 255 255"; red = "255 0 0"
    hx = cx - 20; hy = cy - 20; kx = int(hx / 16); ky = int(hy / 16)
    # x axis, drawn last: row cy from column 20 to cx + hx, whole.
    n = 0; for (x = 20; x <= cx + hx; x++) if (col[x, cy] == black) n++
    if (n != 2 * hx + 1) { print "x axis: " n " of " 2 * hx + 1 " black pixels in row " cy; exit }
    if (col[19, cy] != white || col[cx + hx + 1, cy] != white) { print "x axis longer than 20 .. " cx + hx; exit }
    # y axis: column cx from row cy + hy up to 20, black but where a dotted
    # line crosses it (its gaps are white) or the curve does.
    n = 0
    for (y = 20; y <= cy + hy; y++) {
      if (col[cx, y] == black) { n++; continue }
      if (col[cx, y] == red || ((y - cy) % 16 == 0 && col[cx, y] == white)) continue
      print "y axis: pixel (" cx ", " y ") is " col[cx, y]; exit
    }
    if (n < 2 * hy - 52) { print "y axis: " n " black pixels in column " cx; exit }
    if (col[cx, cy + hy + 1] != white || col[cx, 19] != white) { print "y axis longer than 20 .. " cy + hy; exit }
    # Vertical dotted lines at cx +- 16k, k = 1 .. kx, from 3 rows above the
    # y axis end up to row 21.
    len = 2 * hy - 3
    for (k = 1; k <= kx; k++) for (side = -1; side <= 1; side += 2) {
      x = cx + side * 16 * k; n = 0; w = 0
      for (y = 21; y <= cy + hy - 3; y++) { if (col[x, y] == black) n++; else if (col[x, y] == white) w++ }
      if (!dotted(n, len) || w < len / 5) { print "no dotted line in column " x " (" n " black)"; exit }
      if (col[x, cy + hy - 2] == black) { print "dotted line in column " x " reaches row " cy + hy - 2; exit }
    }
    for (x = cx + 1; x < cx + 16; x++) { n = 0; for (y = cy - 256; y < cy - 56; y++) if (col[x, y] == black) n++
      if (n > 20) { print "column " x " between the grid lines is dark"; exit } }
    # Horizontal dotted lines: ky above the axis (up to row 20 in the nominal
    # client), one fewer below it.
    for (y = cy - 16 * ky; y <= cy + 16 * (ky - 1); y += 16) { if (y == cy) continue
      n = 0; for (x = cx - hx + 3; x < cx + hx; x++) if (col[x, y] == black) n++
      if (!dotted(n, 2 * hx - 3)) { print "no dotted line in row " y " (" n " black)"; exit } }
    n = 0; for (x = cx - hx + 3; x < cx - 9; x++) if (col[x, cy + 16 * ky] == black) n++
    if (n > 0) { print "a dotted line in row " cy + 16 * ky ", below the last one"; exit }
    # Tick labels in teal: right of the origin below the axis and left of the y axis.
    teal = 0; for (x = cx + 8; x <= cx + hx + 1; x++) for (y = cy + 5; y < cy + 20; y++) if (col[x, y] == "0 128 128") teal++
    if (teal < 50) { print "x labels: " teal " teal pixels"; exit }
    teal = 0; for (x = cx - 20; x < cx; x++) for (y = cy - hy; y < cy - 6; y++) if (col[x, y] == "0 128 128") teal++
    if (teal < 100) { print "y labels: " teal " teal pixels"; exit }
    # The parabola y = x^2 + x + 1 at x = -4, -0.5, 0, 1, 2 and 3: known
    # points; the whole set is compared below.
    if (col[cx - 64, cy - 208] != red || col[cx - 8, cy - 12] != red || col[cx, cy - 16] != red || \
        col[cx + 16, cy - 48] != red || col[cx + 32, cy - 112] != red || col[cx + 48, cy - 208] != red) {
      print "curve misses a known point"; exit }
    nred = 0; for (k in col) if (col[k] == red) nred++
    print "ok " nred " red pixels, centre " cx "," cy
  }'

# The window's first paint may still be on its way: the picture is taken
# again while the check fails, for a few seconds.
for try in 1 2 3 4 5 6 7 8; do
  e2e_shot plot
  e2e_program_running || fail "the program ended"
  # The client area as one pixel per line: "x y r g b", client coordinates.
  px=$E2E_DIR/plot.px
  e2e_client_pixels plot "$left" "$top" "$cw" "$ch" >"$px"
  [ "$(wc -l <"$px")" -eq $((cw * ch)) ] || fail "could not read the grid plot window's pixels"
  result=$(awk -v cx="$ox" -v cy="$oy" "$grid_check" "$px")
  [[ $result == ok* ]] && break
  note "grid plot, look $try: $result"
done
case $result in
  ok*) note "grid plot: $result" ;;
  *) fail "grid plot: $result" ;;
esac

# Every red pixel is a point of the exact reference's curve, and every point
# of it in view is red.
e2e_same_red_pixels "$px" grid "$cw" "$ch" 16 -4 4 0.001 1 1 1 0 0 || fail "grid plot: the curve is not the reference's"

if [ -n "${E2E_SHOT_OUT:-}" ]; then cp "$E2E_DIR/plot.png" "$E2E_SHOT_OUT"; fi
exit 0
