#!/usr/bin/env bash
# Native Wayland in a Wayland session (mutter, nested in the test's own
# Xvfb): with no X server named, the program takes Qt's Wayland platform by
# itself. mutter places its windows there, and it still works: the control
# panel shows the title picture, and "файл" / "запустить" turns it into the
# entry panels where it stands. A QT_QPA_PLATFORM=wayland of the user's
# holds with XWayland at hand too.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh" "$@"
source "$here/wayland_lib.sh"

start=$(date +%s.%N)
wl_start_session
# The screen without the program, to find its windows on.
wl_park
wl_shot empty

wl_start_program -u DISPLAY -u XAUTHORITY
WL_NATIVE=1

# Sets BOX_* to the program's windows on the session's screen, once two
# screenshots in a row agree (mutter animates a window coming up).
last=""
wl_settled() {
  e2e_program_running || fail "the program ended"
  wl_park
  wl_shot now
  wl_diff_box empty now || { last=""; return 1; }
  local box="$BOX_X $BOX_Y $BOX_W $BOX_H"
  [ "$box" = "$last" ] && return 0
  last=$box
  return 1
}
# Up once it is the control panel's size (client area and Qt's own window
# decoration): mutter fades a window in over the whole screen.
panel_sized() { [ "$BOX_W" -ge 1024 ] && [ "$BOX_W" -le 1040 ] && [ "$BOX_H" -ge 719 ] && [ "$BOX_H" -le 780 ]; }
panel_settled() { wl_settled && panel_sized; }
e2e_wait_for 20 panel_settled || [ -z "$last" ] || fail "the control panel is ${BOX_W}x$BOX_H on the screen, want about 1024x719 and a decoration"
[ -n "$last" ] || fail "no window of the program on the session's screen"
[ -z "$(e2e_program_windows)" ] || fail "the program opened X windows: it did not take Wayland"
read -r px py pw ph <<<"$BOX_X $BOX_Y $BOX_W $BOX_H"
note "the program took Wayland; mutter put the control panel at $px,$py (${pw}x$ph on the screen)"
cp "$E2E_DIR/now.png" "$E2E_DIR/title.png"

# The top of the title picture: the first colourful row of the middle
# column, below the decoration and the menu bar.
pic=$(e2e_pixels title $((px + pw / 2)) "$py" 1 120 |
  awk -v y0="$py" '{ lo = $1; hi = $1; for (i = 2; i <= 3; i++) { if ($i < lo) lo = $i; if ($i > hi) hi = $i } }
    hi - lo > 40 { print NR - 1 + y0; exit }')
[ -n "$pic" ] || fail "no title picture in the control panel"
read -r sr sg sb < <(e2e_mean title $((px + 8)) $((pic + 8)) $((pw - 16)) 600)
read -r wr wg wb < <(convert "$here/../../assets/title.bmp" -format '%[fx:int(255*mean.r+.5)] %[fx:int(255*mean.g+.5)] %[fx:int(255*mean.b+.5)]' info:)
for c in r g b; do
  s=$((s$c)) w=$((w$c))
  [ $((s - w)) -le 25 ] && [ $((w - s)) -le 25 ] || fail "the client area ($sr $sg $sb) does not show the title picture ($wr $wg $wb)"
done

# The client area on the screen: the picture starts below the menu bar, and
# Qt's decoration has sides of one width. The places of the menus in it
# are the accessibility tree's (the program's window its own screen there).
e2e_wait_for 0 e2e_find frame "панель управления" || fail "no control panel in the accessibility tree"
cx=$((px + (pw - A11Y_W) / 2))
e2e_find "menu bar" "" || fail "the control panel has no menu bar"
cy=$((pic - A11Y_Y - A11Y_H))
# "файл", then "запустить" once the drop-down shows it.
e2e_find "menu item" файл || fail "no menu файл in the menu bar"
e2e_click $((cx + A11Y_X + A11Y_W / 2)) $((cy + A11Y_Y + A11Y_H / 2))
wl_park
e2e_wait_for 0 e2e_find_in_state "menu item" запустить enabled || fail "no drop-down menu under файл"
note "запустить at $A11Y_X,$A11Y_Y in the client area at $cx,$cy"
e2e_click $((cx + A11Y_X + A11Y_W / 2)) $((cy + A11Y_Y + A11Y_H / 2))

# The panel shrinks to its working size where mutter put it.
last=""
wl_launched() { wl_settled && [ "$BOX_W" -lt 600 ]; }
e2e_wait_for 20 wl_launched || fail "запустить did not shrink the control panel (${BOX_W}x$BOX_H on the screen)"
[ "$BOX_X,$BOX_Y" = "$px,$py" ] || fail "after запустить the control panel is at $BOX_X,$BOX_Y, not where it stood ($px,$py)"
[ "$BOX_W" -ge 502 ] && [ "$BOX_W" -le 520 ] || fail "after запустить the control panel is $BOX_W px wide on the screen, want about 502"
sky=$(e2e_count_colour now "$BOX_X" "$BOX_Y" "$BOX_W" "$BOX_H" 166 202 240)
teal=$(e2e_count_colour now "$BOX_X" "$BOX_Y" "$BOX_W" "$BOX_H" 0 128 128)
olive=$(e2e_count_colour now "$BOX_X" "$BOX_Y" "$BOX_W" "$BOX_H" 128 128 0)
note "after запустить: ${BOX_W}x$BOX_H at $BOX_X,$BOX_Y; sky blue $sky, teal $teal, olive $olive"
[ "$sky" -gt 10000 ] || fail "Panel1 and Panel5 (sky blue) are not showing"
[ "$teal" -gt 5000 ] || fail "Panel3 (teal) is not showing"
[ "$olive" -gt 1000 ] || fail "Panel4 (olive) is not showing"
e2e_program_running || fail "the program ended"

# Wayland set by the user is kept although XWayland answers at $DISPLAY.
e2e_stop_program
wl_gone() {
  wl_park
  wl_shot now
  ! wl_diff_box empty now
}
e2e_wait_for 10 wl_gone || fail "the program's windows stay on the screen after it ended"
wl_start_program QT_QPA_PLATFORM=wayland
last=""
e2e_wait_for 20 panel_settled || [ -z "$last" ] ||
  fail "with QT_QPA_PLATFORM=wayland the control panel is ${BOX_W}x$BOX_H on the screen, not as before"
[ -n "$last" ] || fail "with QT_QPA_PLATFORM=wayland no window of the program on the session's screen"
[ "$BOX_X $BOX_Y $BOX_W $BOX_H" = "$px $py $pw $ph" ] ||
  fail "with QT_QPA_PLATFORM=wayland the control panel is ${BOX_W}x$BOX_H at $BOX_X,$BOX_Y, not as before"
[ -z "$(e2e_program_windows)" ] || fail "with QT_QPA_PLATFORM=wayland the program opened X windows"
note "QT_QPA_PLATFORM=wayland kept beside XWayland at $DISPLAY"
e2e_program_running || fail "the program ended"
note "ok in $(wl_since "$start") s"
