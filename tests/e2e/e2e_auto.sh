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
cx=$CX
cy=$CY

# The four entry buttons, with the initial texts, then "вариант2".
e2e_press Button6   # "масштаб"
e2e_press Button5   # the argument bounds
e2e_press Button4   # "шаг аргумента"
e2e_press Button3   # the coefficients
e2e_press Button2   # "вариант2"

plot=$(e2e_wait_window "ГРАФИК(вариант2)")
e2e_wait_geometry "$plot" $((509 + E2E_FRAME_LEFT)) $((1 + E2E_FRAME_TOP)) 505 385 ||
  fail "the auto-scaled plot window is not at its place with a 505 x 385 client"
sleep 0.5
e2e_shot plot
e2e_program_running || fail "the program ended"

# The client area as one pixel per line: "x y r g b".
px=$E2E_DIR/plot.px
e2e_client_pixels plot $((509 + E2E_FRAME_LEFT)) $((1 + E2E_FRAME_TOP)) 505 385 >"$px"
[ "$(wc -l <"$px")" -eq $((505 * 385)) ] || fail "could not read the plot window's pixels"

result=$(awk '
  NR == 1 { }
  { x = $1; y = $2; r = $3; g = $4; b = $5
    key = r " " g " " b
    if (x == 2 && y == 2) back = key
    col[x, y] = key }
  END {
    black = "0 0 0"; red = "255 0 0"
    # y axis: column 246 from row 365 up to row 21; the curve crosses it once.
    n = 0; for (y = 21; y <= 365; y++) if (col[246, y] == black) n++
    if (n < 344) { print "y axis: " n " black pixels in column 246"; exit }
    if (col[246, 20] == black || col[247, 200] == black || col[245, 200] == black) { print "y axis not on column 246 alone"; exit }
    # x axis: row 378 from column 10 to 482 (the end pixel 483 left out).
    n = 0; for (x = 10; x <= 482; x++) if (col[x, 378] == black) n++
    if (n != 473) { print "x axis: " n " black pixels in row 378"; exit }
    if (col[9, 378] == black || col[483, 378] == black) { print "x axis too long"; exit }
    # The labels "21" at (251, 20) and "0,75" at (251, 365): text in their cells.
    for (i = 0; i < 2; i++) {
      top = i == 0 ? 20 : 365; ink = 0
      for (y = top; y < top + 12; y++) for (x = 251; x < 281; x++) if (col[x, y] != back && col[x, y] != red) ink++
      if (ink < 5) { print "label at (251, " top ") is empty"; exit }
    }
    # Red points from the left edge of the plot area to its right edge.
    minx = 9999; maxx = -1; miny = 9999; maxy = -1; nred = 0
    for (k in col) if (col[k] == red) {
      split(k, p, SUBSEP); nred++
      if (p[1] + 0 < minx) minx = p[1] + 0; if (p[1] + 0 > maxx) maxx = p[1] + 0
      if (p[2] + 0 < miny) miny = p[2] + 0; if (p[2] + 0 > maxy) maxy = p[2] + 0
    }
    if (nred < 400 || minx != 10 || maxx != 482 || miny != 20 || maxy != 365) {
      print "red points: " nred " in columns " minx ".." maxx ", rows " miny ".." maxy; exit }
    if (col[10, 157] != red || col[216, 365] != red || col[482, 20] != red) { print "curve misses (10,157), (216,365) or (482,20)"; exit }
    print "ok " nred " red pixels, background " back
  }' "$px")
case $result in
  ok*) note "auto-scaled plot: $result" ;;
  *) fail "auto-scaled plot: $result" ;;
esac

# Every red pixel is a point of the exact reference's curve, and every point
# of it in view is red.
e2e_same_red_pixels "$px" auto 505 385 513 -4 4 0.001 1 1 1 0 0 || fail "auto-scaled plot: the curve is not the reference's"

if [ -n "${E2E_SHOT_OUT:-}" ]; then cp "$E2E_DIR/plot.png" "$E2E_SHOT_OUT"; fi
exit 0
