# A Wayland session for the end-to-end tests, on top of lib.sh: mutter as
# the compositor, nested in the test's own Xvfb, with its XWayland and a
# session bus of its own. A script sources lib.sh, then this file, and calls
# wl_start_session; everything started is ended on exit.

for tool in mutter Xwayland dbus-daemon; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
done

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

# The program first, then the compositor (it ends its XWayland), and what
# the library started.
wl_cleanup() {
  local rc=$?
  set +e
  wl_end "$E2E_PROG_PID"
  E2E_PROG_PID=""
  wl_end "$WL_MUTTER_PID"
  # Not a child of this shell: killed only should mutter have left it, and
  # only while that number is still this session's XWayland.
  if [ -n "$WL_XWAYLAND_PID" ] &&
    tr '\0' '\n' 2>/dev/null <"/proc/$WL_XWAYLAND_PID/cmdline" | grep -qxF -- "$XW_AUTH"; then
    kill -KILL "$WL_XWAYLAND_PID" 2>/dev/null
  fi
  (exit "$rc")
  e2e_cleanup
}
trap wl_cleanup EXIT

# The compositor's output is a window of the test's X server; the screen of
# the session is taken from there (XWayland has no root window to read),
# once the program has handled what it was sent and mutter has shown it:
# two pictures in a row the same (nothing on mutter's bare screen moves by
# itself).
wl_shot() {
  local deadline
  e2e_sync
  deadline=$(e2e_deadline 0)
  wl_import "$1"
  while :; do
    wl_import "$1.again"
    cmp -s "$E2E_DIR/$1.png" "$E2E_DIR/$1.again.png" && break
    mv -f "$E2E_DIR/$1.again.png" "$E2E_DIR/$1.png"
    [ "$SECONDS" -lt "$deadline" ] || fail "the session's screen did not settle for screenshot $1"
  done
  rm -f "$E2E_DIR/$1.again.png"
}

# The fastest zlib level: the desktop's gradient takes seconds at the
# default one.
wl_import() {
  DISPLAY=$HOST_DISPLAY env -u XAUTHORITY import -window root -quality 10 "$E2E_DIR/$1.png" ||
    fail "screenshot $1 failed"
}

# Every screenshot of lib.sh from there too.
e2e_shot() { wl_shot "$@"; }

# The mouse and the keys go through the compositor, as a user's do: into
# the test's X server, whose input mutter reads, and from mutter to
# XWayland. (xdotool on XWayland would reach the X clients only, and never
# mutter's own focus and key bindings.)
wl_xdotool() { DISPLAY=$HOST_DISPLAY env -u XAUTHORITY xdotool "$@"; }
# mutter hands the pointer to a window only once it shows the window itself,
# a moment after XWayland has mapped or moved it (on a loaded machine, long
# enough for a click on a window just shown to reach nothing): a click waits
# until XWayland has the pointer at the place (mutter tells it only where an
# XWayland window is), over the window `id` when one is given.
# (A program on native Wayland, WL_NATIVE=1, has no XWayland window to tell.)
e2e_click() {
  wl_xdotool mousemove --sync "$1" "$2"
  [ "${WL_NATIVE:-0}" = 1 ] || e2e_wait_for 0 wl_pointer_on "$@" ||
    fail "mutter did not hand the pointer at $1,$2 to ${3:-XWayland}: $(xdotool getmouselocation 2>&1)"
  wl_xdotool click 1
  e2e_sync
}
wl_pointer_on() {
  [[ $(xdotool getmouselocation --shell 2>/dev/null) == *X=$1$'\n'Y=$2$'\n'* ]] || return 1
  [ -z "${3:-}" ] || e2e_pointer_over "$3"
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

# Seconds since a time taken with `date +%s.%N`, to a tenth.
wl_since() { awk -v s="$1" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }'; }

# Starts the session. Sets HOST_DISPLAY (the test's X server, where the
# session's screen is), WL_RUNTIME, WL_BUS and WL_NAME (its runtime
# directory, bus and Wayland display) and DISPLAY and XAUTHORITY to its
# XWayland.
wl_start_session() {
  local started output
  started=$(date +%s.%N)
  # The compositor is the window manager here.
  E2E_WM=""
  e2e_start_xvfb
  HOST_DISPLAY=$DISPLAY

  # A session of its own: runtime directory, the run's bus (lib.sh, where
  # the program's accessibility tree is read), settings in memory.
  WL_RUNTIME="$E2E_DIR/runtime"
  mkdir -m 700 "$WL_RUNTIME"
  WL_BUS=$DBUS_SESSION_BUS_ADDRESS

  # mutter's output is as large as the screen the program is laid out for.
  env -u WAYLAND_DISPLAY -u XAUTHORITY -u QT_QPA_PLATFORM \
    HOME="$E2E_DIR" XDG_RUNTIME_DIR="$WL_RUNTIME" XDG_CONFIG_HOME="$E2E_DIR/config" \
    DBUS_SESSION_BUS_ADDRESS="$WL_BUS" GSETTINGS_BACKEND=memory \
    MUTTER_DEBUG_DUMMY_MODE_SPECS=1280x1024 \
    mutter --nested --wayland --wayland-display="$WL_NAME" >"$E2E_DIR/mutter.log" 2>&1 &
  WL_MUTTER_PID=$!
  e2e_wait_for 20 wl_find_xwayland || fail "mutter started no XWayland: $(cat "$E2E_DIR/mutter.log")"
  e2e_wait_for 10 test -S "$WL_RUNTIME/$WL_NAME" || fail "mutter made no Wayland display: $(cat "$E2E_DIR/mutter.log")"
  export DISPLAY=$XW_DISPLAY XAUTHORITY=$XW_AUTH
  e2e_wait_for 20 wl_xwayland_answers || fail "XWayland at $DISPLAY does not answer: $(cat "$E2E_DIR/mutter.log")"
  # Its X window manager is up once it names itself.
  e2e_wait_for 20 e2e_wm_running || fail "mutter's X window manager did not start: $(cat "$E2E_DIR/mutter.log")"
  # The session's screen lies over the test's X server's, point for point.
  output=$(DISPLAY=$HOST_DISPLAY env -u XAUTHORITY xwininfo -root -tree | awk '$2 == "\"mutter\":" { print $(NF - 1) }' | head -n1)
  [ "$output" = "1280x1024+0+0" ] || fail "mutter's output is at '$output', want 1280x1024+0+0"
  note "mutter: Wayland display $WL_NAME, XWayland $DISPLAY, $(wl_since "$started") s to start"
}

# Starts the program as the desktop of a Wayland session starts it, under
# the Russian locale; arguments go to `env` first (say, -u DISPLAY).
wl_start_program() {
  env -u QT_QPA_PLATFORM -u LANGUAGE "$@" \
    WAYLAND_DISPLAY="$WL_NAME" XDG_RUNTIME_DIR="$WL_RUNTIME" XDG_SESSION_TYPE=wayland \
    DBUS_SESSION_BUS_ADDRESS="$WL_BUS" LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8 \
    "$E2E_PROG" >"$E2E_DIR/prog.log" 2>&1 &
  E2E_PROG_PID=$!
}

# The pointer out of the way, at the bottom right corner of the screen.
# (xdotool's --sync waits for a motion, and there is none when it is there.)
wl_park() {
  [ "$(wl_xdotool getmouselocation 2>/dev/null | cut -d' ' -f1-2)" = "x:1279 y:1023" ] ||
    wl_xdotool mousemove --sync 1279 1023
}

# Sets BOX_X BOX_Y BOX_W BOX_H to the bounds of what differs between two
# screenshots inside the rectangle x y w h (the whole screen when left out);
# fails when nothing does (convert warns then that there is no box).
wl_diff_box() {
  local x=${3:-0} y=${4:-0} w=${5:-1280} h=${6:-1024} max box
  read -r max box < <(convert "$E2E_DIR/$1.png" "$E2E_DIR/$2.png" -compose difference -composite \
    -crop "${w}x${h}+$x+$y" +repage -colorspace gray -threshold 1% -format '%[fx:maxima] %@' info: 2>/dev/null)
  [ -n "$box" ] && [ "$max" != 0 ] || return 1
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  BOX_W=${BASH_REMATCH[1]} BOX_H=${BASH_REMATCH[2]}
  BOX_X=$((x + BASH_REMATCH[3])) BOX_Y=$((y + BASH_REMATCH[4]))
}
