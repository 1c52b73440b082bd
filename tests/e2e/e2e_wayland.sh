#!/usr/bin/env bash
# In a Wayland session: mutter as the compositor, nested in the test's own
# Xvfb, with its XWayland. The program is started as a desktop would start
# it there (WAYLAND_DISPLAY set, QT_QPA_PLATFORM not, Qt's Wayland plugin
# installed), so it must choose X11 through XWayland, where its windows place
# themselves; "файл" / "запустить" then moves the control panel to its
# working place under mutter's frame, and the compositor shows it there.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh" "$@"
source "$here/wayland_lib.sh"

start=$(date +%s.%N)
wl_start_session

# As a desktop of a Wayland session starts it.
wl_start_program
# Its windows are X windows of XWayland only when it chose X11 (Qt by
# itself takes Wayland here).
wl_panel_up() {
  e2e_program_running || fail "the program ended at start"
  panel=$(e2e_find_window "панель управления")
  [ -n "$panel" ]
}
e2e_wait_for 20 wl_panel_up || fail "no control panel on XWayland within 20 s: the program did not choose X11"
note "the program chose X11 through XWayland"

# mutter keeps a window that fits the screen on it: the start bounds
# -4,-4 1032 x 746 come out at 0,0.
e2e_frame "$panel"
[ -n "$(xprop -id "$panel" _NET_FRAME_EXTENTS 2>/dev/null | grep -o '= .*')" ] ||
  fail "mutter gives the control panel no frame extents"
note "mutter's frame: left $FR_L, top $FR_T, right $FR_R, bottom $FR_B"
at_start() {
  e2e_outer "$panel" || return 1
  case "$OUT_X,$OUT_Y,$OUT_W,$OUT_H" in
    -4,-4,1032,746 | 0,0,1032,746) return 0 ;;
  esac
  return 1
}
e2e_wait_for 10 at_start ||
  fail "control panel at $OUT_X,$OUT_Y ${OUT_W}x$OUT_H, want 1032x746 at -4,-4 (or 0,0)"
note "start bounds $OUT_X,$OUT_Y ${OUT_W}x$OUT_H"

# "файл" / "запустить" with the mouse: bounds Left 507, Top 414, 510 x 326.
e2e_menu "$panel" файл запустить
e2e_wait_geometry "$panel" 511 437 502 299 || {
  e2e_outer "$panel"
  fail "after запустить the panel is at $OUT_X,$OUT_Y ${OUT_W}x$OUT_H, want 507,414 510x326"
}
e2e_outer "$panel"
note "after запустить: bounds $OUT_X,$OUT_Y ${OUT_W}x$OUT_H"

# What the compositor shows: the entry panels inside the client area, none
# of their colours left of the panel, where the picture was. (It shows a
# window's new contents a moment after X has them.)
e2e_geometry "$panel"
launched_shown() {
  wl_shot launched
  sky=$(e2e_count_colour launched "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H" 166 202 240)
  teal=$(e2e_count_colour launched "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H" 0 128 128)
  olive=$(e2e_count_colour launched "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H" 128 128 0)
  outside=$(e2e_count launched 0 0 480 1024 \
    "((\$1 - 166)^2 <= 4 && (\$2 - 202)^2 <= 4 && (\$3 - 240)^2 <= 4) || (\$1 == 0 && \$2 == 128 && \$3 == 128)")
  [ "$sky" -gt 10000 ] && [ "$teal" -gt 5000 ] && [ "$olive" -gt 1000 ] && [ "$outside" -eq 0 ]
}
e2e_wait_for 5 launched_shown ||
  fail "the session's screen does not show the entry panels in the control panel only: sky blue $sky (Panel1, Panel5), teal $teal (Panel3), olive $olive (Panel4); $outside of their pixels left of it"
note "on the session's screen: sky blue $sky, teal $teal, olive $olive"

# The plot windows too come up at the places the program gives them, and
# the control panel stays the active window.
PANEL=$panel
for b in Button6 Button5 Button4 Button3; do e2e_press $b; done
e2e_window_gone polyplot || fail "an entry button was refused"
panel_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$((panel))" ]; }
e2e_press Button1
grid=$(e2e_wait_window "ГРАФИК(вариант1)") || exit 1
e2e_wait_geometry "$grid" 6 25 498 711 || {
  e2e_outer "$grid"
  fail "вариант1 is at $OUT_X,$OUT_Y ${OUT_W}x$OUT_H, want 2,2 506x738"
}
e2e_wait_for 5 panel_active || fail "after вариант1 window $(xdotool getactivewindow) is active, not the control panel"
e2e_press Button2
auto=$(e2e_wait_window "ГРАФИК(вариант2)") || exit 1
e2e_wait_geometry "$auto" 513 24 505 385 || {
  e2e_outer "$auto"
  fail "вариант2 is at $OUT_X,$OUT_Y ${OUT_W}x$OUT_H, want 509,1 513x412"
}
e2e_wait_for 5 panel_active || fail "after вариант2 window $(xdotool getactivewindow) is active, not the control panel"
note "both plot windows at their places, the control panel active"
e2e_program_running || fail "the program ended"
note "ok in $(wl_since "$start") s"
