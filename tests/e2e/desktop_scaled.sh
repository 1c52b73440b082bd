#!/usr/bin/env bash
# With a scale factor (DESK_SCALE, 2 unless told; QT_SCALE_FACTOR) on a
# screen large enough for the scaled windows (DESK_SIZE, 2560x2048 unless
# told), under E2E_WM or none. With a whole factor: the start bounds of the control panel, its
# place after "запустить" and the bounds of both plot windows are those of
# the unscaled program scaled, the frame counted in device pixels (a frame
# of an odd width cannot be halved: one pixel either way per edge); both
# plots are pixel-doubled, every logical pixel a square of device pixels.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh" "$@"
source "$here/desktop_lib.sh"

S=${DESK_SCALE:-2}
SIZE=${DESK_SIZE:-2560x2048}
[ -n "$S" ] || S=2
[ -n "$SIZE" ] || SIZE=2560x2048
desk_start_xvfb "$SIZE"
export QT_SCALE_FACTOR=$S
# The places the accessibility tree gives are the program's logical ones.
e2e_use_scale "$S"

# A factor like 1.5 maps logical pixels to unequal runs of device pixels:
# what holds there is that every client pixel of a window that fits the
# screen lies on it, the control panel's after "запустить" too, and that
# both plots are drawn.
SCREEN_W=${SIZE%x*} SCREEN_H=${SIZE#*x}

# The initial entries taken and both plots pressed: GRID and AUTO.
plot_both() {
  for b in Button6 Button5 Button4 Button3; do e2e_press "$b"; done
  e2e_window_gone polyplot || fail "an entry button was refused"
  e2e_press Button1
  GRID=$(e2e_wait_window "ГРАФИК(вариант1)" 20)
  e2e_press Button2
  AUTO=$(e2e_wait_window "ГРАФИК(вариант2)" 20)
}

if ! [[ $S =~ ^[0-9]+$ ]]; then
  e2e_start_program ru_RU.UTF-8
  PANEL=$(e2e_wait_window "панель управления" 20) || exit 1
  e2e_menu "$PANEL" файл запустить
  e2e_wait_for 10 desk_inside "$PANEL" "$SCREEN_W" "$SCREEN_H" ||
    fail "after запустить the control panel's client lies off the $SIZE screen: $(desk_client "$PANEL")"
  note "after запустить the control panel's client is on the $SIZE screen: $(desk_client "$PANEL")"
  plot_both
  e2e_shot plots
  for id in "$GRID" "$AUTO"; do
    e2e_geometry "$id"
    if [ "$WIN_W" -le "$SCREEN_W" ] && [ "$WIN_H" -le "$SCREEN_H" ]; then
      e2e_wait_for 10 desk_inside "$id" "$SCREEN_W" "$SCREEN_H" ||
        fail "window $id fits the $SIZE screen but its client lies off it: $(desk_client "$id")"
      note "window $id: its client on the screen, $(desk_client "$id")"
    fi
    red=$(desk_red_on_screen "$id" plots)
    [ "$red" -gt 40 ] || fail "window $id shows no curve ($red red pixels)"
  done
  e2e_close "$PANEL"
  e2e_wait_exit 10 || fail "closing the control panel did not end the program"
  note "ok"
  exit 0
fi

# Whether a window's outer bounds (device pixels) are `x y w h` of the
# unscaled program times the factor, within one device pixel per edge.
scaled_is() {
  local id=$1 x=$2 y=$3 w=$4 h=$5
  e2e_geometry "$id" || return 1
  e2e_frame "$id"
  # Without a manager the nominal frame, scaled as the rest.
  [ "$FR_DRAWN" = 1 ] || FR_L=$((E2E_NOM_L * S)) FR_T=$((E2E_NOM_T * S)) FR_R=$((E2E_NOM_R * S)) FR_B=$((E2E_NOM_B * S))
  local l=$((WIN_X - FR_L)) t=$((WIN_Y - FR_T)) r=$((WIN_X + WIN_W + FR_R)) b=$((WIN_Y + WIN_H + FR_B))
  local wl=$((x * S)) wt=$((y * S)) wr=$(((x + w) * S)) wb=$(((y + h) * S))
  for d in $((l - wl)) $((t - wt)) $((r - wr)) $((b - wb)); do
    [ "${d#-}" -le 1 ] || return 1
  done
}
expect_scaled() {
  e2e_wait_for 10 scaled_is "$@" ||
    fail "$(desk_client "$1") (client) is not $2 $3 $4 $5 (outer) scaled by $S ($6)"
}

e2e_start_program ru_RU.UTF-8
PANEL=$(e2e_wait_window "панель управления" 20) || exit 1
expect_scaled "$PANEL" -4 -4 1032 746 "the control panel at start"
e2e_menu "$PANEL" файл запустить
expect_scaled "$PANEL" 507 414 510 326 "the control panel after запустить"

# The controls at their scaled places.
plot_both
expect_scaled "$GRID" 2 2 506 738 "вариант1"
expect_scaled "$AUTO" 509 1 513 412 "вариант2"
note "start bounds, the place after запустить and both plot windows: the unscaled ones times $S"

# Pixel-doubled: in the plots' client areas every device pixel equals the
# others of its logical pixel's square.
e2e_shot plots
for id in "$GRID" "$AUTO"; do
  e2e_geometry "$id"
  w=$((WIN_W / S * S)) h=$(((WIN_H > 1400 ? 1400 : WIN_H) / S * S))
  bad=$(e2e_pixels plots "$WIN_X" "$WIN_Y" "$w" "$h" |
    awk -v w="$w" -v s="$S" '
      { x = (NR - 1) % w; y = int((NR - 1) / w); key = int(x / s) "," int(y / s)
        if (!(key in first)) first[key] = $0; else if (first[key] != $0) bad++ }
      END { print bad + 0 }')
  [ "$bad" = 0 ] || fail "window $id is not pixel-doubled: $bad device pixels differ from their square"
  red=$(e2e_count plots "$WIN_X" "$WIN_Y" "$w" "$h" "$E2E_RED")
  [ "$red" -gt 40 ] || fail "window $id shows no curve ($red red pixels)"
done
note "both plots pixel-doubled"

e2e_close "$PANEL"
e2e_wait_exit 10 || fail "closing the control panel did not end the program"
note "ok"
