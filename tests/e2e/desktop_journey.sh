#!/usr/bin/env bash
# A short journey under the window manager E2E_WM (none when empty) on a
# screen of DESK_SIZE (1280x1024 unless told): start, "запустить", the
# entries, both plot buttons, each plot window minimised and brought back
# by its button, every window closed and shown 20 times at the same place
# (and the same X window), the help window in front and active after
# "о программе", Alt+F4 where the manager binds it. On a small screen every
# window and every control of the panel lies on the screen. Under a tiling
# manager only what it promises: every window shown and usable.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh" "$@"
source "$here/desktop_lib.sh"
source "$here/pixels_lib.sh"

SIZE=${DESK_SIZE:-1280x1024}
SCREEN_W=${SIZE%x*}
SCREEN_H=${SIZE#*x}
CYCLES=${DESK_CYCLES:-20}
desk_start_xvfb "$SIZE"

e2e_start_program ru_RU.UTF-8
PANEL=$(e2e_wait_window "панель управления" 20) || exit 1
e2e_wait_for 10 desk_mapped "$PANEL" || fail "the control panel is not mapped"

big=0
[ "$SCREEN_W" -ge 1280 ] && [ "$SCREEN_H" -ge 1024 ] && big=1
# On a smaller screen the plot windows overlap the control panel, which
# вариант1's paint brings forward: what a manager's raise of a plot window
# uncovers then is painted again, as any uncover is.
[ "$big" = 0 ] && [ -n "$E2E_WM" ] && DESK_OVERLAPS=1
# Its start place puts the border off the screen's edge, which some managers
# (jwm, xfwm4, metacity) do not allow: its size, and its place within the
# border's width.
panel_started() {
  e2e_geometry "$PANEL"
  e2e_frame "$PANEL"
  local x=$((WIN_X - FR_L)) y=$((WIN_Y - FR_T))
  [ "$((WIN_W + FR_L + FR_R)) $((WIN_H + FR_T + FR_B))" = "1032 746" ] &&
    [ "$x" -ge -4 ] && [ "$x" -le 0 ] && [ "$y" -ge -4 ] && [ "$y" -le 0 ]
}
if ! desk_tiling && [ "$big" = 1 ]; then
  e2e_wait_for 10 panel_started || fail "the control panel came up at $(desk_outer "$PANEL")"
fi

# Not yet: xfwm4's client differs from the offscreen picture, and under i3
# the auto-scaled one (it follows the outer width, and i3's frame is not the
# one the layer reads).
# Under the tiling managers (dwm, xmonad, matchbox) each picture is that
# of the size the manager gave.
desk_pictures_checked() {
  case $E2E_WM in
    xfwm4) return 1 ;;
    i3) [ "$1" = grid ] ;;
    *) return 0 ;;
  esac
}

# Presses a button of the control panel: brought to the front first where
# the manager shows one window at a time (the place of the button is read
# at the press, wherever the manager has put the panel meanwhile).
desk_press() {
  desk_to_front "$PANEL"
  e2e_press "$1"
}

desk_choose "$PANEL" файл запустить
if desk_tiling; then
  # The manager keeps the place; only the program's own answer is awaited.
  e2e_sync
elif [ "$big" = 1 ]; then
  e2e_wait_geometry "$PANEL" 511 437 502 299 || fail "запустить did not move the control panel: $(desk_outer "$PANEL")"
else
  # Moved just enough to lie on the screen, every control in reach.
  e2e_wait_for 10 desk_inside "$PANEL" "$SCREEN_W" "$SCREEN_H" ||
    fail "the control panel lies off the ${SIZE} screen: $(desk_client "$PANEL")"
fi
if [ "$big" = 0 ]; then
  for c in Button6 Edit7 Button5 Edit5 Edit6 Button4 Edit4 Button3 Edit1 Edit2 Edit3 Edit9 Edit8 Button1 Button2; do
    read -r x y w h < <(e2e_rect "$c")
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$SCREEN_W" ] && [ $((y + h)) -le "$SCREEN_H" ] ||
      fail "$c lies at $x,$y ${w}x$h, off the ${SIZE} screen"
  done
  note "every control of the panel lies on the ${SIZE} screen"
fi

# The entries: a scale of its own, the rest as they start.
e2e_type Edit7 20
for b in Button6 Button5 Button4 Button3; do e2e_press $b; done
e2e_window_gone polyplot || fail "an entry button was refused"

# Each picture whole at the client size the manager gave, whatever was asked.
desk_press Button1
GRID=$(e2e_wait_window "ГРАФИК(вариант1)" 20)
desk_follows_activation && desk_expect_active "$PANEL" "вариант1"
desk_pictures_checked grid && expect_plot_pixels "$GRID" grid "вариант1" Edit7=20
# Its first show: the press and one paint, no pass that nothing asked for
# (a size of the manager's own is a resize and its paint).
desk_expect_one_paint "$GRID" "0 0" "the first show of вариант1"
desk_press Button2
AUTO=$(e2e_wait_window "ГРАФИК(вариант2)" 20)
desk_follows_activation && desk_expect_active "$PANEL" "вариант2"
desk_pictures_checked auto && expect_plot_pixels "$AUTO" auto "вариант2" Edit7=20
desk_expect_one_paint "$AUTO" "0 0" "the first show of вариант2"
desk_pictures_checked grid && expect_plot_pixels "$GRID" grid "вариант2 beside вариант1" Edit7=20
if ! desk_tiling && [ "$big" = 1 ]; then
  e2e_wait_geometry "$GRID" 6 25 498 711 || fail "вариант1 is not at its place: $(desk_outer "$GRID")"
  e2e_wait_geometry "$AUTO" 513 24 505 385 || fail "вариант2 is not at its place: $(desk_outer "$AUTO")"
fi
for id in "$GRID" "$AUTO"; do
  e2e_wait_for 10 desk_mapped "$id" || fail "plot window $id is not mapped"
  if ! desk_tiling; then
    # The title bar and the top left of the client area on the screen.
    e2e_geometry "$id"
    [ "$WIN_X" -ge 0 ] && [ "$WIN_Y" -ge 0 ] && [ "$WIN_X" -lt "$SCREEN_W" ] && [ "$WIN_Y" -lt "$SCREEN_H" ] ||
      fail "plot window $id lies off the screen: $(desk_client "$id")"
  fi
done
# Both pictures drawn: the red curve in each.
e2e_shot plots
for id in "$GRID" "$AUTO"; do
  red=$(desk_red_on_screen "$id" plots)
  [ "$red" -gt 20 ] || fail "plot window $id shows no curve ($red red pixels)"
done
note "both plots drawn"

if ! desk_tiling && [ -n "$E2E_WM" ]; then
  # Minimised, and brought back by its button: normal, mapped, in front of
  # the other plot window, the control panel active as after any press.
  for pair in "Button1 $GRID $AUTO" "Button2 $AUTO $GRID"; do
    read -r button id other <<<"$pair"
    xdotool windowminimize "$id"
    e2e_wait_for 10 desk_iconic "$id" || fail "window $id did not minimise"
    e2e_press "$button"
    e2e_wait_for 10 desk_normal "$id" || fail "$button left window $id minimised"
    e2e_wait_for 10 desk_mapped "$id" || fail "$button left window $id unmapped"
    e2e_wait_for 10 desk_in_front "$id" "$other" || fail "$button left window $id behind window $other: $(desk_stacking | tr "\n" " ")"
    desk_follows_activation && desk_expect_active "$PANEL" "$button on a minimised window"
  done
  note "a minimised plot window comes back by its button"
fi

# Closed and shown again: the same X window each time, and (but under a
# tiling manager) the same place.
# A plot window (`kind` grid or auto) shows its whole picture at the size it
# comes back with.
cycle() {
  local id=$1 name=$2 show=$3 kind=${4:-} i place now passes
  place=$(desk_outer "$id")
  for i in $(seq 1 "$CYCLES"); do
    passes=$(desk_passes "$id")
    e2e_close "$id"
    e2e_wait_for 10 e2e_window_gone "$name" || fail "closing $name did not hide it (cycle $i)"
    desk_tiling && { e2e_wait_for 10 desk_withdrawn "$id" || fail "the manager kept $name after its close (cycle $i)"; }
    # A pixel off the button first: xdotool's synchronous move to where
    # the pointer already is waits for a motion that never comes (and a
    # pointer leaving the panel moves the focus under fvwm).
    xdotool mousemove_relative 1 1
    eval "$show"
    now=$(e2e_wait_window "$name" 20)
    [ "$now" = "$id" ] || fail "$name came back as another X window ($now, not $id) in cycle $i"
    [ -n "$kind" ] && [ "$i" = 1 ] && desk_pictures_checked "$kind" && expect_plot_pixels "$id" "$kind" "$name shown again" Edit7=20
    desk_tiling && continue
    e2e_wait_for 10 desk_outer_is "$id" "$place" ||
      fail "$name came back at $(desk_outer "$id") in cycle $i, not at $place"
    # One paint per show.
    desk_expect_one_paint "$id" "$passes" "show $i of $name"
  done
  note "$name: $CYCLES closes and shows, same window$(desk_tiling || echo ", same place $place")"
}
cycle "$GRID" "ГРАФИК(вариант1)" 'desk_press Button1' grid
cycle "$AUTO" "ГРАФИК(вариант2)" 'desk_press Button2' auto

desk_choose "$PANEL" справка "о программе"
HELP=$(e2e_wait_window Form4 20)
if ! desk_tiling; then
  desk_follows_activation && desk_expect_active "$HELP" "о программе"
  if desk_follows_activation; then
    e2e_wait_for 10 desk_in_front "$HELP" "$PANEL" || fail "the help window is behind the control panel"
  fi
  e2e_geometry "$HELP"
  [ "$WIN_X" -ge 0 ] && [ "$WIN_Y" -ge 0 ] || fail "the help window lies off the screen: $(desk_client "$HELP")"
fi
cycle "$HELP" Form4 'desk_choose "$PANEL" справка "о программе"'
if ! desk_tiling && desk_follows_activation; then desk_expect_active "$HELP" "о программе after the closes"; fi
# Alt+F4 goes to the active window.
desk_follows_activation || xdotool windowactivate --sync "$HELP" 2>/dev/null

if desk_binds_alt_f4; then
  xdotool key alt+F4
  e2e_wait_for 10 e2e_window_gone Form4 || fail "Alt+F4 did not close the help window"
  e2e_program_running || fail "Alt+F4 on the help window ended the program"
  desk_mapped "$PANEL" || fail "Alt+F4 on the help window closed the control panel"
  note "Alt+F4 closes the help window only"
else
  e2e_close "$HELP"
  e2e_wait_for 10 e2e_window_gone Form4 || fail "closing the help window did not hide it"
fi

e2e_close "$PANEL"
e2e_wait_exit 10 || fail "closing the control panel did not end the program"
note "ok"
