#!/usr/bin/env bash
# "вариант2" in the real program under Xvfb with the control panel's initial
# entries: the auto-scaled plot window shows both axes, both labels and the
# red curve across the whole plot area.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh" "$@"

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
left=$WIN_X top=$WIN_Y cw=$WIN_W ch=$WIN_H
note "client area ${cw}x$ch at $left,$top"

# The plot area spans the outer width less 40 (473 columns from column 10)
# and the client height less 40 (rows 20 to 365 in the 385-row client); the
# origin of the axes as the reference has it: (246, 378) there.
[ -x "${E2E_REFERENCE:-}" ] || fail "E2E_REFERENCE does not name the reference tool"
read -r x0 y0 < <("$E2E_REFERENCE" auto "$cw" "$ch" 513 -4 4 0.001 1 1 1 0 0 | head -n1)
[ -n "$y0" ] || fail "the reference tool gave no origin"

auto_check='
  { x = $1; y = $2; r = $3; g = $4; b = $5
    key = r " " g " " b
    if (x == 2 && y == 2) back = key
    col[x, y] = key }
  END {
    black = "0 0 0"; red = "255 0 0"; baseY = ch - 20
    # y axis: column x0 from row baseY up to row 21; the curve crosses it once.
    n = 0; for (y = 21; y <= baseY; y++) if (col[x0, y] == black) n++
    if (n < baseY - 21) { print "y axis: " n " black pixels in column " x0; exit }
    if (col[x0, 20] == black || col[x0 + 1, 200] == black || col[x0 - 1, 200] == black) { print "y axis not on column " x0 " alone"; exit }
    # x axis: row y0 from column 10 to plotW + 9 (the end pixel left out).
    n = 0; for (x = 10; x < plotW + 10; x++) if (col[x, y0] == black) n++
    if (n != plotW) { print "x axis: " n " black pixels in row " y0; exit }
    if (col[9, y0] == black || col[plotW + 10, y0] == black) { print "x axis too long"; exit }
    # The labels "21" at (x0 + 5, 20) and "0,75" at (x0 + 5, baseY): text in their cells.
    for (i = 0; i < 2; i++) {
      top = i == 0 ? 20 : baseY; ink = 0
      for (y = top; y < top + 12; y++) for (x = x0 + 5; x < x0 + 35; x++) if (col[x, y] != back && col[x, y] != red) ink++
      if (ink < 5) { print "label at (" x0 + 5 ", " top ") is empty"; exit }
    }
    # Red points from the left edge of the plot area to its right edge.
    minx = 9999; maxx = -1; miny = 9999; maxy = -1; nred = 0
    for (k in col) if (col[k] == red) {
      split(k, p, SUBSEP); nred++
      if (p[1] + 0 < minx) minx = p[1] + 0; if (p[1] + 0 > maxx) maxx = p[1] + 0
      if (p[2] + 0 < miny) miny = p[2] + 0; if (p[2] + 0 > maxy) maxy = p[2] + 0
    }
    if (nred < 400 || minx != 10 || maxx != plotW + 9 || miny != 20 || maxy != baseY) {
      print "red points: " nred " in columns " minx ".." maxx ", rows " miny ".." maxy; exit }
    # The least value at x = -0.5, the greatest at the right end; the left
    # end worked out for the 385-row client (the reference is compared below).
    if (col[216, baseY] != red || col[plotW + 9, 20] != red || (ch == 385 && col[10, 157] != red)) {
      print "curve misses (10,157), (216," baseY ") or (" plotW + 9 ",20)"; exit }
    print "ok " nred " red pixels, background " back ", origin " x0 "," y0
  }'

# The window's first paint may still be on its way: the picture is taken
# again while the check fails, for a few seconds.
for try in 1 2 3 4 5 6 7 8; do
  e2e_shot plot
  e2e_program_running || fail "the program ended"
  # The client area as one pixel per line: "x y r g b".
  px=$E2E_DIR/plot.px
  e2e_client_pixels plot "$left" "$top" "$cw" "$ch" >"$px"
  [ "$(wc -l <"$px")" -eq $((cw * ch)) ] || fail "could not read the plot window's pixels"
  result=$(awk -v x0="$x0" -v y0="$y0" -v plotW=473 -v ch="$ch" "$auto_check" "$px")
  [[ $result == ok* ]] && break
  note "auto-scaled plot, look $try: $result"
done
case $result in
  ok*) note "auto-scaled plot: $result" ;;
  *) fail "auto-scaled plot: $result" ;;
esac

# Every red pixel is a point of the exact reference's curve, and every point
# of it in view is red.
e2e_same_red_pixels "$px" auto "$cw" "$ch" 513 -4 4 0.001 1 1 1 0 0 || fail "auto-scaled plot: the curve is not the reference's"

if [ -n "${E2E_SHOT_OUT:-}" ]; then cp "$E2E_DIR/plot.png" "$E2E_SHOT_OUT"; fi
exit 0
