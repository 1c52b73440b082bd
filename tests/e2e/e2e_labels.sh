#!/usr/bin/env bash
# "вариант2" in the real program under Xvfb with bounds that leave argument 0,
# and so the y axis, beyond either edge of the plot area: both value labels
# stand inside the window at the nearer edge, their text in view.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh" "$@"

e2e_start_xvfb
e2e_launch ru_RU.UTF-8

# The plot area spans the outer width (513) less 40.
plotW=$((513 - 40))

# The screen columns "start-end" of the glyphs of the label whose top is at
# client row `top`, over the client width (px0 py0 pw: the client area on
# the screen, once the plot window is up).
label_runs() {
  e2e_text_runs "$1" "$px0" $((py0 + $2)) "$pw" 12 7
}

# Checks the glyph runs of both labels of a shot: they start at or after
# client column `from` and end before `to`, and the longer one ends within
# `slack` columns of `to` when `slack` is given. Else sets PROBLEM and
# returns 1.
check_labels() {
  local shot=$1 from=$2 to=$3 slack=${4:-} top runs first last widest=-1
  for top in 20 $((ph - 20)); do
    runs=$(label_runs "$shot" "$top")
    [ -n "$runs" ] || { PROBLEM="$shot: no label text on client row $top"; return 1; }
    first=$(echo "$runs" | awk '{ split($1, r, "-"); print r[1] }')
    last=$(echo "$runs" | awk '{ split($NF, r, "-"); print r[2] }')
    first=$((first - px0))
    last=$((last - px0))
    note "$shot: label on row $top in client columns $first..$last"
    [ "$first" -ge "$from" ] && [ "$last" -lt "$to" ] ||
      { PROBLEM="$shot: label on row $top in columns $first..$last, not within $from..$((to - 1))"; return 1; }
    [ "$last" -gt "$widest" ] && widest=$last
  done
  if [ -n "$slack" ] && [ "$widest" -lt $((to - slack)) ]; then
    PROBLEM="$shot: the longer label ends at column $widest, not at the plot area's right edge $to"
    return 1
  fi
}

# Takes screenshot `shot` until check_labels passes on it (the plot's paint
# may still be on its way), for a few seconds; else fails.
expect_labels() {
  local try
  for try in 1 2 3 4 5 6 7 8; do
    e2e_shot "$1"
    check_labels "$@" && return 0
    note "look $try: $PROBLEM"
  done
  fail "$PROBLEM"
}

# 1 to 5: argument 0 lies left of the plot area; x^2 + x + 1 is positive.
e2e_press Button6
e2e_type Edit5 1
e2e_type Edit6 5
e2e_press Button5
e2e_press Button4
e2e_press Button3
e2e_press Button2
plot=$(e2e_wait_window "ГРАФИК(вариант2)")
e2e_wait_geometry "$plot" 513 24 505 385 ||
  fail "the auto-scaled plot window is at $WIN_X,$WIN_Y ${WIN_W}x$WIN_H, not at its place"
e2e_geometry "$plot"
px0=$WIN_X py0=$WIN_Y pw=$WIN_W ph=$WIN_H
# Glyphs start at column 15 or a pixel or two after it (the side bearing).
expect_labels left 15 60
first=$(label_runs left 20 | awk '{ split($1, r, "-"); print r[1] }')
[ $((first - px0)) -le 18 ] || fail "left: the greatest value does not start at column 15"

# -5 to -1: argument 0 lies right of the plot area.
e2e_type Edit5 -5
e2e_type Edit6 -1
e2e_press Button5
e2e_press Button2
expect_labels right $((plotW + 10 - 60)) $((plotW + 10)) 3
e2e_program_running || fail "the program ended"

if [ -n "${E2E_SHOT_OUT:-}" ]; then
  cp "$E2E_DIR/left.png" "$E2E_SHOT_OUT-left.png"
  cp "$E2E_DIR/right.png" "$E2E_SHOT_OUT-right.png"
fi
exit 0
