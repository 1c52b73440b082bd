#!/usr/bin/env bash
# In a Wayland session: mutter as the compositor, nested in the test's own
# Xvfb, with its XWayland. The program is started as a desktop would start
# it there (WAYLAND_DISPLAY set, QT_QPA_PLATFORM not, Qt's Wayland plugin
# installed), so it must choose X11 through XWayland, where its windows place
# themselves; "файл" / "запустить" then moves the control panel to its
# working place under mutter's frame, and the compositor shows it there.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh" "$@"

for tool in mutter Xwayland dbus-daemon; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
done

WL_DBUS_PID=""
WL_MUTTER_PID=""
WL_XWAYLAND_PID=""
WL_NAME=polyplot-wayland

# Ends a process started here: TERM, then KILL if it has not gone in 5 s.
wl_end() {
  local pid=$1 tries=50
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  while [ "$tries" -gt 0 ] && kill -0 "$pid" 2>/dev/null; do
    sleep 0.1
    tries=$((tries - 1))
  done
  kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 0
}

# The program first, then the compositor (it ends its XWayland), its bus,
# and what the library started.
wl_cleanup() {
  local rc=$?
  set +e
  wl_end "$E2E_PROG_PID"
  E2E_PROG_PID=""
  wl_end "$WL_MUTTER_PID"
  # Not a child of this shell: only signalled, should mutter have left it.
  [ -n "$WL_XWAYLAND_PID" ] && kill -KILL "$WL_XWAYLAND_PID" 2>/dev/null
  wl_end "$WL_DBUS_PID"
  (exit "$rc")
  e2e_cleanup
}
trap wl_cleanup EXIT

# The compositor's output is a window of the test's X server; the screen of
# the session is taken from there (XWayland has no root window to read).
wl_shot() {
  sleep 0.3
  DISPLAY=$HOST_DISPLAY env -u XAUTHORITY import -window root "$E2E_DIR/$1.png" || fail "screenshot $1 failed"
}

# The mouse and the keys go through the compositor, as a user's do: into
# the test's X server, whose input mutter reads, and from mutter to
# XWayland. (xdotool on XWayland would reach the X clients only, and never
# mutter's own focus and key bindings.)
wl_xdotool() { DISPLAY=$HOST_DISPLAY env -u XAUTHORITY xdotool "$@"; }
e2e_click() {
  wl_xdotool mousemove --sync "$1" "$2" click 1
  sleep 0.2
}

# e2e_choose with the session's screenshot.
wl_choose() {
  local id=$1 menu=$2 index=$3 count=$4 x
  wl_shot menubar
  e2e_menu_runs "$id" menubar
  x=$(e2e_run_centre "$menu") || fail "menu bar item $menu not found (runs: $MENU_RUNS)"
  e2e_geometry "$id"
  e2e_choose_menu "$x" $((WIN_Y + 10)) "$index" "$count"
}

wl_xwayland_answers() { xdpyinfo >/dev/null 2>&1; }

# The XWayland that mutter started, and the display and cookie it serves.
wl_find_xwayland() {
  local pid
  pid=$(pgrep -x -P "$WL_MUTTER_PID" Xwayland | head -n1)
  [ -n "$pid" ] || return 1
  local -a args
  mapfile -d '' -t args 2>/dev/null <"/proc/$pid/cmdline" || return 1
  local i display="" auth=""
  for ((i = 1; i < ${#args[@]}; i++)); do
    case ${args[i]} in
      :*) display=${args[i]} ;;
      -auth) auth=${args[i + 1]:-} ;;
    esac
  done
  [ -n "$display" ] && [ -n "$auth" ] && [ -s "$auth" ] || return 1
  WL_XWAYLAND_PID=$pid XW_DISPLAY=$display XW_AUTH=$auth
}

start=$(date +%s.%N)
# The compositor is the window manager here.
E2E_WM=""
e2e_start_xvfb
HOST_DISPLAY=$DISPLAY

# A session of its own: runtime directory, bus, settings in memory.
runtime="$E2E_DIR/runtime"
mkdir -m 700 "$runtime"
: >"$E2E_DIR/bus"
dbus-daemon --session --nofork --nopidfile --address="unix:path=$runtime/bus" --print-address=3 \
  3>"$E2E_DIR/bus" >"$E2E_DIR/dbus.log" 2>&1 &
WL_DBUS_PID=$!
e2e_wait_for 10 test -s "$E2E_DIR/bus" || fail "the session bus did not start: $(cat "$E2E_DIR/dbus.log")"
bus=$(head -n1 "$E2E_DIR/bus")

# mutter's output is as large as the screen the program is laid out for.
env -u WAYLAND_DISPLAY -u XAUTHORITY -u QT_QPA_PLATFORM \
  HOME="$E2E_DIR" XDG_RUNTIME_DIR="$runtime" XDG_CONFIG_HOME="$E2E_DIR/config" \
  DBUS_SESSION_BUS_ADDRESS="$bus" GSETTINGS_BACKEND=memory \
  MUTTER_DEBUG_DUMMY_MODE_SPECS=1280x1024 \
  mutter --nested --wayland --wayland-display="$WL_NAME" >"$E2E_DIR/mutter.log" 2>&1 &
WL_MUTTER_PID=$!
e2e_wait_for 20 wl_find_xwayland || fail "mutter started no XWayland: $(cat "$E2E_DIR/mutter.log")"
e2e_wait_for 10 test -S "$runtime/$WL_NAME" || fail "mutter made no Wayland display: $(cat "$E2E_DIR/mutter.log")"
export DISPLAY=$XW_DISPLAY XAUTHORITY=$XW_AUTH
e2e_wait_for 20 wl_xwayland_answers || fail "XWayland at $DISPLAY does not answer: $(cat "$E2E_DIR/mutter.log")"
# Its X window manager is up once it names itself.
e2e_wait_for 20 e2e_wm_running || fail "mutter's X window manager did not start: $(cat "$E2E_DIR/mutter.log")"
# The session's screen lies over the test's X server's, point for point.
output=$(DISPLAY=$HOST_DISPLAY env -u XAUTHORITY xwininfo -root -tree | awk '$2 == "\"mutter\":" { print $(NF - 1) }' | head -n1)
[ "$output" = "1280x1024+0+0" ] || fail "mutter's output is at '$output', want 1280x1024+0+0"
note "mutter: Wayland display $WL_NAME, XWayland $DISPLAY, $(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }') s to start"

# As a desktop of a Wayland session starts it.
env -u QT_QPA_PLATFORM -u LANGUAGE \
  WAYLAND_DISPLAY="$WL_NAME" XDG_RUNTIME_DIR="$runtime" XDG_SESSION_TYPE=wayland \
  DBUS_SESSION_BUS_ADDRESS="$bus" LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8 \
  "$E2E_PROG" >"$E2E_DIR/prog.log" 2>&1 &
E2E_PROG_PID=$!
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
wl_choose "$panel" 0 0 1
e2e_wait_geometry "$panel" 511 437 502 299 || {
  e2e_outer "$panel"
  fail "after запустить the panel is at $OUT_X,$OUT_Y ${OUT_W}x$OUT_H, want 507,414 510x326"
}
e2e_outer "$panel"
note "after запустить: bounds $OUT_X,$OUT_Y ${OUT_W}x$OUT_H"

# What the compositor shows: the entry panels inside the client area, none
# of their colours left of the panel, where the picture was.
e2e_geometry "$panel"
wl_shot launched
sky=$(e2e_count_colour launched "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H" 166 202 240)
teal=$(e2e_count_colour launched "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H" 0 128 128)
olive=$(e2e_count_colour launched "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H" 128 128 0)
note "on the session's screen: sky blue $sky, teal $teal, olive $olive"
[ "$sky" -gt 10000 ] || fail "Panel1 and Panel5 (sky blue) are not on the session's screen"
[ "$teal" -gt 5000 ] || fail "Panel3 (teal) is not on the session's screen"
[ "$olive" -gt 1000 ] || fail "Panel4 (olive) is not on the session's screen"
outside=$(e2e_count launched 0 0 480 1024 \
  "((\$1 - 166)^2 <= 4 && (\$2 - 202)^2 <= 4 && (\$3 - 240)^2 <= 4) || (\$1 == 0 && \$2 == 128 && \$3 == 128)")
[ "$outside" -eq 0 ] || fail "$outside pixels of the entry panels left of the control panel"

# The plot windows too come up at the places the program gives them, and
# the control panel stays the active window.
green=$(e2e_first_row_of launched $((WIN_X + 140)) "$WIN_Y" 60 192 220 192)
[ -n "$green" ] || fail "Panel2 not found below the menu bar"
CX=$WIN_X CY=$((green - 1))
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
note "ok in $(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }') s"
