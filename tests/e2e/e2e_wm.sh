#!/usr/bin/env bash
# Under a real window manager (E2E_WM: openbox, icewm): windows come up at
# their place and size without a jump, carry the icon, the title picture
# fills the control panel; the window made active is the one the program
# asks for (the control panel after both plot buttons, the help window after
# its commands), Alt+F4 closes that window only; the help window stays mapped
# through the help commands in quick succession; maximise, restore, minimise,
# and resize and move by the window manager are followed, and the plot
# windows draw their picture anew after each: after every step that leaves
# one in view, its client area on a screenshot is, pixel for pixel, the
# picture the program draws offscreen at that size (the part under other
# windows left out). A frame that changes (openbox's theme) or comes only
# after the program (a manager started later) keeps the outer bounds, with
# the title picture filling the client.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh" "$@"
source "$here/pixels_lib.sh"
[ -n "$E2E_WM" ] || fail "E2E_WM names no window manager"
command -v wmctrl >/dev/null 2>&1 || fail "wmctrl is not installed"

e2e_start_xvfb

active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$(($1))" ]; }
expect_active() {
  e2e_wait_for 5 active_is "$1" ||
    fail "after $2 the active window is $(xdotool getactivewindow 2>/dev/null), not $(($1)) ($3)"
}

# The program's windows in the window manager's stacking order, back to front.
stacking() {
  xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, /\n/g' | while read -r id; do echo $((id)); done
}
in_front() { [ "$(stacking | grep -xE "$(($1))|$(($2))" | tail -n1)" = "$(($1))" ]; }

e2e_window_closed_id() { ! mapped "$1"; }
mapped() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
wm_normal() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Normal'; }
wm_iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
maximised() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q '_NET_WM_STATE_MAXIMIZED_VERT.*_NET_WM_STATE_MAXIMIZED_HORZ\|_NET_WM_STATE_MAXIMIZED_HORZ.*_NET_WM_STATE_MAXIMIZED_VERT'; }
not_maximised() { ! maximised "$1"; }

# The outer bounds of a window, as the window manager and X give them.
outer_of() {
  e2e_outer "$1" || fail "no window $1"
  echo "$OUT_X $OUT_Y $OUT_W $OUT_H"
}
outer_is() { [ "$(outer_of "$1")" = "$2" ]; }
# The place and the size of a client area (functions: e2e_wait_for asks again
# each time).
client_x_is() { e2e_geometry "$1" && [ "$WIN_X" = "$2" ]; }
client_size_is() { e2e_geometry "$1" && [ "$WIN_W $WIN_H" = "$2" ]; }

# The grid plot shows its horizontal axis through the middle of its client
# area (checked left of x = 505, where no other window of the program ever
# lies) and, unless told otherwise, the red curve: on a screenshot after
# every change.
expect_grid_picture() {
  local id=$1 what=$2 curve=${3:-curve} shot cy x0 w dark red
  shot="grid-$(echo "$what" | tr -c 'a-z0-9' '-')"
  expect_plot_pixels "$id" grid "$what"
  # The screenshot that matched.
  cp "$E2E_DIR/pixels.png" "$E2E_DIR/$shot.png"
  e2e_geometry "$id"
  cy=$((WIN_Y + WIN_H / 2))
  x0=$((WIN_X > 0 ? WIN_X : 0))
  w=$((505 - x0))
  [ $((WIN_X + WIN_W)) -lt 505 ] && w=$((WIN_X + WIN_W - x0))
  # The axis row, near the middle (the plot rounds its centre its own way).
  dark=$(e2e_pixels "$shot" "$x0" $((cy - 8)) "$w" 17 |
    awk -v w="$w" "$E2E_DARK { n[int((NR - 1) / w)]++ } END { m = 0; for (r in n) if (n[r] > m) m = n[r]; print m }")
  [ "$dark" -gt $((w * 9 / 10)) ] || fail "no horizontal axis in the grid plot after $what ($dark of $w dark pixels at y=$cy)"
  if [ "$curve" = curve ]; then
    red=$(e2e_count "$shot" "$x0" "$((WIN_Y > 0 ? WIN_Y : 0))" "$w" "$((WIN_H < 1000 ? WIN_H : 1000))" "$E2E_RED")
    [ "$red" -gt 20 ] || fail "no curve in the grid plot after $what ($red red pixels)"
  fi
}

e2e_start_program ru_RU.UTF-8
PANEL=$(e2e_wait_window "панель управления") || exit 1

# --- the first show: final place and size at once, the icon, the picture --
first=$(outer_of "$PANEL")
[ "$first" = "-4 -4 1032 746" ] || fail "the control panel came up with outer bounds $first"
e2e_sync
[ "$(outer_of "$PANEL")" = "$first" ] || fail "the control panel moved after its first show: $(outer_of "$PANEL")"
xprop -id "$PANEL" _NET_WM_ICON 2>/dev/null | grep -q 'Icon (' || fail "the control panel has no icon"
# The picture reaches the right and the bottom edge of the client area (no
# strip of the window colour), on the part inside the screen.
expect_title_fills() {
  local grey
  e2e_shot "$1"
  e2e_geometry "$PANEL"
  grey=$(e2e_count "$1" $((WIN_X + WIN_W - 3)) $((WIN_Y + 40)) 3 600 '($1 - 240)^2 + ($2 - 240)^2 + ($3 - 240)^2 < 30')
  [ "$grey" -lt 60 ] || fail "$2: the title picture leaves a strip at the right edge ($grey grey pixels)"
  grey=$(e2e_count "$1" $((WIN_X > 0 ? WIN_X : 0)) $((WIN_Y + WIN_H - 3)) 1000 3 '($1 - 240)^2 + ($2 - 240)^2 + ($3 - 240)^2 < 30')
  [ "$grey" -lt 100 ] || fail "$2: the title picture leaves a strip at the bottom edge ($grey grey pixels)"
}
expect_title_fills title "the first show"
note "first show: outer bounds $first, no jump, icon, picture fills the client"

# The manager changes its frame (openbox: a theme with another handle), and
# back: the outer bounds stay, and the picture fills the new client.
if [ "$E2E_WM" = openbox ]; then
  frame_of() { xprop -id "$PANEL" _NET_FRAME_EXTENTS 2>/dev/null | sed 's/.*= *//'; }
  frame_is_not() { [ "$(frame_of)" != "$1" ]; }
  mkdir -p "$E2E_DIR/.config/openbox"
  for theme in Mikachu Clearlooks; do
    old=$(frame_of)
    sed "s|<name>Clearlooks</name>|<name>$theme</name>|" /etc/xdg/openbox/rc.xml >"$E2E_DIR/.config/openbox/rc.xml"
    HOME="$E2E_DIR" openbox --reconfigure || fail "openbox --reconfigure failed"
    e2e_wait_for 10 frame_is_not "$old" || fail "the theme $theme left the frame at $old"
    e2e_sync
    e2e_wait_for 5 outer_is "$PANEL" "$first" ||
      fail "under the theme $theme (frame $(frame_of), was $old) the control panel has the outer bounds $(outer_of "$PANEL")"
    expect_title_fills "title-$theme" "the theme $theme"
  done
  note "a new frame from the manager: outer bounds kept, picture fills the client"
fi

# --- запустить, the four entry buttons, both plots -------------------------
e2e_menu "$PANEL" файл запустить
e2e_wait_geometry "$PANEL" 511 437 502 299 || fail "запустить did not move the control panel"
for b in Button6 Button5 Button4 Button3; do e2e_press $b; done
e2e_window_gone polyplot || fail "an entry button was refused"

e2e_press Button1
GRID=$(e2e_wait_window "ГРАФИК(вариант1)")
expect_active "$PANEL" "вариант1" "the control panel"
e2e_wait_geometry "$GRID" 6 25 498 711 || fail "вариант1 is not at its place: $(outer_of "$GRID")"
expect_grid_picture "$GRID" "вариант1"
e2e_press Button2
AUTO=$(e2e_wait_window "ГРАФИК(вариант2)")
expect_active "$PANEL" "вариант2" "the control panel"
e2e_wait_geometry "$AUTO" 513 24 505 385 || fail "вариант2 is not at its place: $(outer_of "$AUTO")"
expect_plot_pixels "$AUTO" auto "вариант2"
for id in "$GRID" "$AUTO"; do
  xprop -id "$id" _NET_WM_ICON 2>/dev/null | grep -q 'Icon (' || fail "window $id has no icon"
done
# Pressed again with both windows open.
e2e_press Button1
expect_active "$PANEL" "вариант1 again" "the control panel"
e2e_press Button2
expect_active "$PANEL" "вариант2 again" "the control panel"
expect_plot_pixels "$GRID" grid "both plot buttons again"
expect_plot_pixels "$AUTO" auto "both plot buttons again"
note "the control panel is active after each plot button"

# --- the help window: in front and active; Alt+F4 closes it only -----------
e2e_menu "$PANEL" справка "о программе"
HELP=$(e2e_wait_window Form4)
expect_active "$HELP" "о программе" "the help window"
e2e_wait_for 5 in_front "$HELP" "$PANEL" || fail "the help window is behind the control panel"
expect_plot_pixels "$GRID" grid "о программе"
xdotool key alt+F4
e2e_wait_for 5 e2e_window_gone Form4 || fail "Alt+F4 did not close the help window"
e2e_sync
e2e_program_running || fail "Alt+F4 on the help window ended the program"
mapped "$PANEL" || fail "Alt+F4 on the help window closed the control panel"
expect_plot_pixels "$GRID" grid "Alt+F4 on the help window"
note "Alt+F4 closes the help window only"

# Moved out of the way of the control panel's menu bar by the window
# manager; it comes back there.
e2e_menu "$PANEL" справка "о программе"
HELP=$(e2e_wait_window Form4)
wmctrl -i -r "$HELP" -e 0,760,40,-1,-1
e2e_wait_for 5 client_x_is "$HELP" 760 || fail "the help window did not move: $(outer_of "$HELP")"
help_outer=$(outer_of "$HELP")
expect_plot_pixels "$GRID" grid "the help window moved away"
expect_plot_pixels "$AUTO" auto "the help window moved over it"
# The move uncovered the grid plot, whose paint brings the control panel
# forward; the help command brings the help window back in front.
e2e_menu "$PANEL" справка "о программе"
expect_active "$HELP" "о программе again" "the help window"
xdotool key alt+F4
e2e_wait_for 5 e2e_window_gone Form4 || fail "Alt+F4 did not close the help window"
# The two help commands in turn, in quick succession: always mapped, at the
# place the user gave.
for i in 1 2 3 4 5 6; do
  if [ $((i % 2)) = 1 ]; then e2e_menu "$PANEL" справка "об авторе"; else e2e_menu "$PANEL" справка "о программе"; fi
  HELP=$(e2e_wait_window Form4)
  e2e_sync
  mapped "$HELP" || fail "help command $i left the help window unmapped"
  wm_normal "$HELP" || fail "help command $i left the help window withdrawn"
  expect_active "$HELP" "help command $i" "the help window"
  [ "$(outer_of "$HELP")" = "$help_outer" ] || fail "help command $i put the help window at $(outer_of "$HELP"), not $help_outer"
done
note "the help window stays mapped and active through six help commands"
expect_plot_pixels "$GRID" grid "six help commands"
expect_plot_pixels "$AUTO" auto "six help commands"
e2e_close "$HELP"
e2e_wait_for 5 e2e_window_gone Form4 || fail "closing the help window did not hide it"
expect_plot_pixels "$AUTO" auto "the help window closed by its close box"

# --- maximise and restore, minimise and restore, resize and move ----------
# The client area and the title bar on the screen (icewm keeps the borders
# of a maximised window outside it).
screen_fits() {
  e2e_geometry "$1"
  e2e_frame "$1"
  [ "$WIN_X" -ge 0 ] && [ $((WIN_Y - FR_T)) -ge -6 ] && [ "$WIN_Y" -ge 0 ] &&
    [ $((WIN_X + WIN_W)) -le 1280 ] && [ $((WIN_Y + WIN_H)) -le 1024 ]
}
for id in "$GRID" "$AUTO" "$PANEL"; do
  case $id in
    "$GRID") name=вариант1 ;;
    "$AUTO") name=вариант2 ;;
    *) name="the control panel" ;;
  esac
  before=$(outer_of "$id")
  wmctrl -i -r "$id" -b add,maximized_vert,maximized_horz
  e2e_wait_for 5 maximised "$id" || fail "window $id did not maximise"
  e2e_sync
  maximised "$id" || fail "window $id lost its maximised state"
  screen_fits "$id" || fail "maximised window $id runs off the screen: $(outer_of "$id")"
  [ "$id" = "$GRID" ] && expect_grid_picture "$id" "maximise" no-curve
  [ "$id" = "$AUTO" ] && expect_plot_pixels "$id" auto "maximise"
  wmctrl -i -r "$id" -b remove,maximized_vert,maximized_horz
  e2e_wait_for 5 not_maximised "$id" || fail "window $id was not restored"
  e2e_wait_for 5 outer_is "$id" "$before" || fail "window $id restored to $(outer_of "$id"), not $before"
  [ "$id" = "$GRID" ] && expect_grid_picture "$id" "restore"
  # Both plots, uncovered by the maximised window going back.
  [ "$id" != "$GRID" ] && expect_plot_pixels "$GRID" grid "the restore of $name"
  expect_plot_pixels "$AUTO" auto "the restore of $name"

  xdotool windowminimize "$id"
  e2e_wait_for 5 wm_iconic "$id" || fail "window $id did not minimise"
  wmctrl -i -a "$id"
  e2e_wait_for 5 wm_normal "$id" || fail "window $id did not come back from minimised"
  e2e_wait_for 5 outer_is "$id" "$before" || fail "window $id came back at $(outer_of "$id"), not $before"
  [ "$id" = "$GRID" ] && expect_grid_picture "$id" "minimise and restore"
  [ "$id" = "$AUTO" ] && expect_plot_pixels "$id" auto "minimise and restore"
done
note "maximise, restore, minimise and restore followed"

# Resized and moved by the window manager: the record follows, the picture
# is drawn for the new size.
wmctrl -i -r "$GRID" -e 0,100,60,560,470
e2e_wait_for 5 client_size_is "$GRID" "560 470" ||
  fail "the window manager did not resize вариант1: $(outer_of "$GRID")"
expect_grid_picture "$GRID" "resize by the window manager"
# Sizes in quick succession, as a drag gives them: the picture is the one
# of the last.
for size in 300,300 700,650 450,520 600,500; do wmctrl -i -r "$GRID" -e "0,100,60,$size"; done
e2e_wait_for 5 client_size_is "$GRID" "600 500" ||
  fail "the window manager did not resize вариант1 to the last size: $(outer_of "$GRID")"
expect_grid_picture "$GRID" "resizes in quick succession"
# It reaches under вариант2 now, which keeps its picture.
expect_plot_pixels "$AUTO" auto "вариант1 resized under it"
# Moved alone by the window manager: the picture moves along, unchanged.
wmctrl -i -r "$AUTO" -e 0,560,80,-1,-1
e2e_wait_for 5 client_x_is "$AUTO" 560 ||
  fail "the window manager did not move вариант2: $(outer_of "$AUTO")"
expect_plot_pixels "$AUTO" auto "move by the window manager"
# Covered by the help window and uncovered again.
e2e_menu "$PANEL" справка "о программе"
HELP=$(e2e_wait_window Form4)
wmctrl -i -r "$HELP" -e 0,150,100,-1,-1
e2e_wait_for 5 client_x_is "$HELP" 150 || fail "the help window did not move: $(outer_of "$HELP")"
expect_plot_pixels "$GRID" grid "covered by the help window"
e2e_close "$HELP"
e2e_wait_for 5 e2e_window_gone Form4 || fail "closing the help window did not hide it"
expect_grid_picture "$GRID" "uncover"
expect_plot_pixels "$AUTO" auto "uncover"
# Covered by a window of another program, over both plots, and uncovered:
# only the window system's exposes tell the program.
xmessage -name polyplot-cover -geometry 300x200+450+150 "cover" >/dev/null 2>&1 &
cover_pid=$!
cover_window() { xdotool search --onlyvisible --classname '^polyplot-cover$' 2>/dev/null | head -n1; }
cover_shown() { [ -n "$(cover_window)" ]; }
e2e_wait_for 5 cover_shown || fail "the covering window did not come up"
COVER=$(cover_window)
expect_plot_pixels "$GRID" grid "covered by another program's window"
expect_plot_pixels "$AUTO" auto "covered by another program's window"
kill "$cover_pid"
wait "$cover_pid" 2>/dev/null
e2e_wait_for 5 e2e_window_closed_id "$COVER" || fail "the covering window stayed"
expect_plot_pixels "$GRID" grid "uncovered by another program's window"
expect_plot_pixels "$AUTO" auto "uncovered by another program's window"
# The plot button draws it anew where the user left it.
e2e_press Button1
e2e_geometry "$GRID"
[ "$WIN_W $WIN_H" = "600 500" ] || fail "вариант1 did not keep the size the user gave it: $(outer_of "$GRID")"
expect_active "$PANEL" "вариант1 after a resize" "the control panel"
expect_grid_picture "$GRID" "вариант1 after a resize"

# Closed by its close box: hides; the program goes on.
e2e_close "$GRID"
e2e_wait_for 5 e2e_window_gone "ГРАФИК(вариант1)" || fail "closing вариант1 did not hide it"
e2e_program_running || fail "closing вариант1 ended the program"
# What it covered of вариант2 is drawn again.
expect_plot_pixels "$AUTO" auto "вариант1 closed by its close box"
e2e_close "$PANEL"
e2e_wait_exit 10 || fail "closing the control panel did not end the program"

# A window manager that comes after the program (or whose frame answer
# comes after the first map): the frame taken until then was a guess, and
# the title picture still fills the client of the real one.
kill "$E2E_WM_PID"
wait "$E2E_WM_PID" 2>/dev/null
E2E_WM_PID=""
e2e_start_program ru_RU.UTF-8
PANEL=$(e2e_wait_window "панель управления") || exit 1
e2e_sync
e2e_start_wm "$E2E_WM"
framed() { xprop -id "$PANEL" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '= *[0-9]'; }
e2e_wait_for 10 framed || fail "$E2E_WM did not frame the control panel it found mapped"
expect_title_fills title-late "$E2E_WM started after the program"
# A window still hidden when the manager came maps in the new manager's
# frame, at its outer bounds.
e2e_menu "$PANEL" справка "о программе"
HELP=$(e2e_wait_window Form4)
e2e_wait_for 5 outer_is "$HELP" "192 114 418 344" ||
  fail "under $E2E_WM started after the program the help window came up at $(outer_of "$HELP")"
note "$E2E_WM started after the program: the picture fills the client of its frame, help maps in it"
e2e_close "$PANEL"
e2e_wait_exit 10 || fail "closing the control panel did not end the program"
note "ok"
