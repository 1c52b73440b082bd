#!/usr/bin/env bash
# The numbers behind the curve in the real program, as a screen reader
# hears them: the readout next to the pointer over вариант1 names the walk's
# point drawn in the pointer's column, ← → and End move it along the walk,
# and the key points window shows the initial minimum, 0,75 at -0,5, under
# the comma. The plot's picture stays the offscreen forms' throughout.
#
#   check_numbers.sh path/to/polyplot
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib.sh" "$@"
source "$here/../e2e/pixels_lib.sh"
python=/usr/bin/python3

e2e_start_xvfb
e2e_launch ru_RU.UTF-8
for b in Button6 Button5 Button4 Button3 Button1; do e2e_press "$b"; done
plot=$(e2e_wait_window "ГРАФИК(вариант1)")
expect_plot_pixels "$plot" grid "вариант1"

# What a screen reader hears (the readout next to the pointer, other than
# the text given; the text of a text view), once it is shown.
heard() {
  local reply deadline
  deadline=$(e2e_deadline 0)
  while :; do
    reply=$(e2e_ask "$@")
    [[ $reply == ok* ]] && { printf '%s\n' "${reply#ok }"; return 0; }
    [ "$SECONDS" -lt "$deadline" ] || fail "nothing heard for \"$*\" within $E2E_PATIENCE s"
    sleep 0.1
  done
}

# Where the grid plot puts a point: its client area's centre (498 x 711:
# 249, 356) plus x·16, minus y·16, each rounded to nearest, ties to even.
# The readout's numbers give their doubles back, and these products are
# exact in doubles.
place() {
  "$python" - "$1" <<'PY'
import re, sys
m = re.fullmatch(r"точка (\d+) из (\d+): x = (\S+); y = (\S+)", sys.argv[1])
if not m:
    sys.exit(f"FAIL: the readout says '{sys.argv[1]}'")
x, y = (float(v.replace(",", ".")) for v in m.group(3, 4))
print(m.group(1), m.group(2), 249 + round(x * 16), 356 - round(y * 16))
PY
}

e2e_geometry "$plot"
column=300 row=200
xdotool mousemove --sync $((WIN_X + column)) $((WIN_Y + row))
said=$(heard readout) || exit 1
read -r index count at_column at_row < <(place "$said") || fail "the readout's text: $said"
note "at column $column, row $row the readout says: $said"
[ "$count" = 8001 ] || fail "the readout counts $count points, want 8001"
[ "$at_column" = "$column" ] || fail "the readout names a point of column $at_column, not of the pointer's $column"
e2e_shot numbers
pixel=$(e2e_pixels numbers $((WIN_X + at_column)) $((WIN_Y + at_row)) 1 1 | awk '{ print $1, $2, $3 }')
[ "$pixel" = "255 0 0" ] || fail "no red pixel at the point the readout names ($at_column, $at_row): $pixel"

# The keyboard, with the plot window active: → the next point, ← back,
# End the last one.
xdotool windowfocus --sync "$plot"
xdotool key Right
said=$(heard readout "$said") || exit 1
read -r next _ _ _ < <(place "$said")
[ "$next" = $((index + 1)) ] || fail "→ moved the readout to point $next, not $((index + 1)): $said"
xdotool key Left
said=$(heard readout "$said") || exit 1
read -r back _ _ _ < <(place "$said")
[ "$back" = "$index" ] || fail "← moved the readout to point $back, not $index: $said"
xdotool key End
said=$(heard readout "$said") || exit 1
read -r last _ _ _ < <(place "$said")
[ "$last" = 8001 ] || fail "End moved the readout to point $last, not 8001: $said"
note "→, ← and End: points $next, $back, $last"
expect_plot_pixels "$plot" grid "the readout's moves"

# The key points window, from the control panel's "файл" menu.
e2e_menu "$PANEL" файл "ключевые точки"
e2e_wait_window "ключевые точки" >/dev/null || exit 1
text=$(heard value "text view" "ключевые точки" | sed 's/\\n/\n/g') || exit 1
grep -qxF "Минимум: x = -0,5; y = 0,75" <<<"$text" || fail "the key points window says: $text"
note "the key points window: $(grep -F 'Минимум' <<<"$text")"
expect_plot_pixels "$plot" grid "the key points window"
e2e_program_running || fail "the program ended"
