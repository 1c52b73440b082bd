# Helpers of the end-to-end tests: a private X server, the program under a
# chosen locale, windows found by name, screenshots, pixels and the mouse.
# A script sources this file with the program's path as its first argument.
# Everything it starts is ended on exit, whatever the outcome; with
# E2E_KEEP=1 the screenshots of a failed run stay behind.
#
# Nothing here waits for a clock: every wait is for a condition, with one
# generous deadline, E2E_PATIENCE seconds (60 unless set), that only a hang
# reaches; a number of seconds given to a wait only raises it.
#   e2e_press Button6   presses a button of the control panel once the
#                       accessibility tree says it is enabled, at the place
#                       the tree gives it, and returns once the program has
#                       handled the click
#   e2e_sync            returns once the program has handled everything sent
#                       to it and painted what that changed
#   e2e_shot name       a screenshot once the program has handled its input
set -u

E2E_PROG=${1:?usage: $0 path/to/polyplot}
E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/polyplot-e2e.XXXXXX")
E2E_XVFB_PID=""
E2E_WM_PID=""
# The window manager the run is under (E2E_WM: openbox, icewm; empty: none).
E2E_WM=${E2E_WM:-}
E2E_PROG_PID=""
E2E_FAILED=0
E2E_PATIENCE=${E2E_PATIENCE:-60}
E2E_LOCK=""
# The frame assumed where no window manager gives one: left top right bottom.
read -r E2E_NOM_L E2E_NOM_T E2E_NOM_R E2E_NOM_B <<<"${E2E_NOMINAL_FRAME:-4 23 4 4}"
# The accessibility bus of the run and the reader of the program's tree on
# it (E2E_BUS_USER: the user the program runs as, when not this one).
E2E_BUS_PID=""
E2E_READER_PID=""
E2E_ASK=""
E2E_TOLD=""
E2E_READER=$(cd "$(dirname "${BASH_SOURCE[0]}")/../a11y" && pwd)/a11y_reader.py

e2e_cleanup() {
  local rc=$?
  # A second signal must not cut the clean-up short and leave a server behind.
  trap '' INT TERM HUP
  # A kill or wait of an ended process fails; that must not cut the clean-up
  # short in a script that runs with `set -e`.
  set +e
  if [ -n "$E2E_PROG_PID" ]; then
    kill "$E2E_PROG_PID" 2>/dev/null
    wait "$E2E_PROG_PID" 2>/dev/null
  fi
  if [ -n "$E2E_WM_PID" ]; then
    kill "$E2E_WM_PID" 2>/dev/null
    wait "$E2E_WM_PID" 2>/dev/null
  fi
  # The bus ends the services it started (the accessibility bus) with it.
  for pid in $E2E_READER_PID $E2E_BUS_PID; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  if [ -n "$E2E_XVFB_PID" ]; then
    kill "$E2E_XVFB_PID" 2>/dev/null
    wait "$E2E_XVFB_PID" 2>/dev/null
  fi
  if [ -n "$E2E_LOCK" ] && [ "$(tr -d ' \n' <"$E2E_LOCK" 2>/dev/null)" = "$E2E_XVFB_PID" ]; then
    rm -f "$E2E_LOCK"
  fi
  if [ "$rc" -ne 0 ] || [ "$E2E_FAILED" -ne 0 ]; then
    if [ "${E2E_KEEP:-0}" = 1 ]; then
      echo "kept: $E2E_DIR" >&2
    else
      rm -rf "$E2E_DIR"
    fi
    [ "$rc" -eq 0 ] && rc=1
  else
    rm -rf "$E2E_DIR"
  fi
  exit "$rc"
}
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM HUP

# Ends the test, also from inside $(...): the script itself is told to stop.
fail() {
  E2E_FAILED=1
  echo "FAIL: $*" >&2
  if [ -f "$E2E_DIR/prog.log" ] && [ -s "$E2E_DIR/prog.log" ]; then
    echo "--- program output:" >&2
    cat "$E2E_DIR/prog.log" >&2
  fi
  [ "$BASHPID" != "$$" ] && kill -TERM "$$"
  exit 1
}

note() { echo "$*"; }

for tool in Xvfb xdotool import convert xdpyinfo xwininfo xprop dbus-daemon /usr/bin/python3; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
done
[ -x "$E2E_PROG" ] || fail "$E2E_PROG is not an executable"
# The reader of the accessibility tree is Debian's python's (python3-pyatspi).
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed"

# The deadline of a wait: `seconds`, but never less than E2E_PATIENCE.
e2e_deadline() { echo $((SECONDS + ($1 > E2E_PATIENCE ? $1 : E2E_PATIENCE))); }

# Runs "$@" until it succeeds (a short pause between tries); fails once the
# deadline of `seconds` has passed.
e2e_wait_for() {
  local deadline
  deadline=$(e2e_deadline "$1")
  shift
  while :; do
    "$@" && return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# A fresh X server on a display number that it picks itself (-displayfd: the
# first number whose socket it can bind, the abstract one included, which no
# other process can take or remove while it holds it). -noreset: by default
# the server resets when its last client leaves and drops every client that
# connected meanwhile, so on a busy machine the client after `xdpyinfo`
# could not connect. A -displayfd server writes no lock file; the script
# writes it, so that servers that pick their number by the lock files
# (xvfb-run, mutter's XWayland) pass this one over. The screen is 1280x1024
# unless a size (WxH) is given.
e2e_start_xvfb() {
  local fdfile="$E2E_DIR/display" n
  : >"$fdfile"
  Xvfb -displayfd 3 -noreset -screen 0 "${1:-1280x1024}x24" -nolisten tcp 3>"$fdfile" >"$E2E_DIR/xvfb.log" 2>&1 &
  E2E_XVFB_PID=$!
  e2e_wait_for 10 e2e_xvfb_announced "$fdfile" || fail "Xvfb did not start: $(cat "$E2E_DIR/xvfb.log")"
  n=$(head -n1 "$fdfile")
  DISPLAY=":$n"
  export DISPLAY
  if (set -o noclobber; printf '%10d\n' "$E2E_XVFB_PID" >"/tmp/.X$n-lock") 2>/dev/null; then
    E2E_LOCK=/tmp/.X$n-lock
  fi
  e2e_wait_for 10 xdpyinfo >/dev/null 2>&1 || fail "display $DISPLAY does not answer"
  e2e_start_bus
  [ -n "$E2E_WM" ] && e2e_start_wm "$E2E_WM"
  return 0
}

# A session bus of the run's own (its accessibility bus put under a runtime
# folder of its own, which no other run's end takes away), and the reader
# of the program's accessibility tree: one python process that answers
# through a pipe (tests/a11y/a11y_reader.py). Every program started later
# registers there (Qt's bridge on without a screen reader asking). The
# accessibility bus is up before the program starts: Qt's bridge looks for
# it once, at start.
e2e_start_bus() {
  local run="$E2E_DIR/bus" as=()
  mkdir -m 700 "$run"
  if [ -n "${E2E_BUS_USER:-}" ]; then
    # A bus admits its own user only: bus and reader run as the program's.
    chown "$E2E_BUS_USER" "$run"
    chmod 711 "$E2E_DIR"
    as=(setpriv --reuid="$E2E_BUS_USER" --regid=nogroup --clear-groups)
  fi
  env XDG_RUNTIME_DIR="$run" "${as[@]}" dbus-daemon --session --nofork --nopidfile \
    --address="unix:path=$run/socket" --print-address=3 3>"$run/address" >"$E2E_DIR/dbus.log" 2>&1 &
  E2E_BUS_PID=$!
  e2e_wait_for 10 test -s "$run/address" || fail "the session bus did not start: $(cat "$E2E_DIR/dbus.log")"
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$run/address")
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  export DBUS_SESSION_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON
  mkfifo "$run/ask" "$run/told"
  env XDG_RUNTIME_DIR="$run" "${as[@]}" /usr/bin/python3 -c "$(cat "$E2E_READER")" \
    <"$run/ask" >"$run/told" 2>"$E2E_DIR/reader.log" &
  E2E_READER_PID=$!
  exec {E2E_ASK}>"$run/ask" {E2E_TOLD}<"$run/told"
  # The first question brings the accessibility bus up.
  e2e_ask windows >/dev/null
}

# Asks the reader a question about the program (E2E_PROG_PID): the fields
# are the question's (a11y_reader.py), the answer is printed.
e2e_ask() {
  local tag="$BASHPID.$RANDOM" question reply got deadline
  printf -v question '\t%s' "$@"
  printf '%s\t%s%s\n' "$tag" "${E2E_PROG_PID:-0}" "$question" >&"$E2E_ASK" ||
    fail "the accessibility reader is gone: $(cat "$E2E_DIR/reader.log")"
  deadline=$(e2e_deadline 0)
  while :; do
    # An answer to a question whose asker was cut short is passed over.
    if IFS= read -r -t 5 reply <&"$E2E_TOLD"; then
      got=${reply%%$'\t'*}
      [ "$got" = "$tag" ] && { printf '%s\n' "${reply#*$'\t'}"; return 0; }
    else
      kill -0 "$E2E_READER_PID" 2>/dev/null || fail "the accessibility reader ended: $(cat "$E2E_DIR/reader.log")"
      [ "$SECONDS" -lt "$deadline" ] || fail "the accessibility reader did not answer \"$*\" within $E2E_PATIENCE s"
    fi
  done
}

# Sets A11Y_X A11Y_Y A11Y_W A11Y_H (in its window's client area), A11Y_SX
# A11Y_SY (on the screen, as the program has it) and A11Y_STATES of the
# showing node of role `role` and name `name`; fails when there is none.
e2e_find() {
  local reply
  reply=$(e2e_ask find "$1" "$2")
  [[ $reply == ok* ]] || return 1
  read -r _ A11Y_X A11Y_Y A11Y_W A11Y_H A11Y_SX A11Y_SY A11Y_STATES <<<"$reply"
}

# Whether the showing node has the state (enabled, focused, active, ...).
e2e_find_in_state() {
  e2e_find "$1" "$2" && [[ ,$A11Y_STATES, == *,$3,* ]]
}

# Whether the program's top-level window named `name` is shown and has
# the state (active: the one the keyboard goes to).
e2e_window_in_state() {
  local field
  while IFS= read -r field; do
    [[ $field == *:"$1":* ]] && [[ ,${field##*:}, == *,$2,* ]] && return 0
  done < <(e2e_ask windows | tr '\t' '\n')
  return 1
}

e2e_xvfb_announced() {
  kill -0 "$E2E_XVFB_PID" 2>/dev/null || fail "Xvfb ended: $(cat "$E2E_DIR/xvfb.log")"
  [ -n "$(head -n1 "$1")" ]
}

# Starts a window manager on the display and waits until it has taken the
# screen (it names itself through _NET_SUPPORTING_WM_CHECK).
e2e_start_wm() {
  command -v "$1" >/dev/null 2>&1 || fail "$1 is not installed"
  case $1 in
    # No desktop background, task bar or session around it.
    icewm) HOME="$E2E_DIR" icewm --replace >"$E2E_DIR/wm.log" 2>&1 & ;;
    openbox) HOME="$E2E_DIR" openbox --replace >"$E2E_DIR/wm.log" 2>&1 & ;;
    *) HOME="$E2E_DIR" "$1" >"$E2E_DIR/wm.log" 2>&1 & ;;
  esac
  E2E_WM_PID=$!
  e2e_wait_for 10 e2e_wm_running || fail "$1 did not start: $(cat "$E2E_DIR/wm.log")"
  note "window manager: $1"
}

# Up: it names itself and has said what it supports.
e2e_wm_running() {
  [ -z "$E2E_WM_PID" ] || kill -0 "$E2E_WM_PID" 2>/dev/null || fail "the window manager ended: $(cat "$E2E_DIR/wm.log")"
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
    xprop -root _NET_SUPPORTED 2>/dev/null | grep -q '_NET_FRAME_EXTENTS'
}

# Sets FR_L FR_T FR_R FR_B to the frame the window manager gives a window;
# the nominal frame where there is none (no window manager). FR_DRAWN is 1
# when a window manager draws the frame on the screen, else 0.
e2e_frame() {
  local v
  v=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p')
  local bw
  bw=$(xwininfo -id "$1" 2>/dev/null | sed -n 's/.*Border width: *//p')
  if [ -n "$v" ]; then
    read -r FR_L FR_R FR_T FR_B <<<"$v"
    FR_DRAWN=1
  elif [ "${bw:-0}" -gt 0 ]; then
    # A manager that frames a window with its X border only (xmonad, dwm).
    FR_L=$bw FR_T=$bw FR_R=$bw FR_B=$bw
    FR_DRAWN=1
  else
    FR_L=$E2E_NOM_L FR_T=$E2E_NOM_T FR_R=$E2E_NOM_R FR_B=$E2E_NOM_B
    FR_DRAWN=0
  fi
}

# Sets OUT_X OUT_Y OUT_W OUT_H to a window's outer bounds as xwininfo and
# the frame extents give them (the frame included).
e2e_outer() {
  local info
  info=$(xwininfo -id "$1" 2>/dev/null) || return 1
  e2e_frame "$1"
  OUT_X=$(($(echo "$info" | sed -n 's/.*Absolute upper-left X: *//p') - FR_L))
  OUT_Y=$(($(echo "$info" | sed -n 's/.*Absolute upper-left Y: *//p') - FR_T))
  OUT_W=$(($(echo "$info" | sed -n 's/.*Width: *//p') + FR_L + FR_R))
  OUT_H=$(($(echo "$info" | sed -n 's/.*Height: *//p') + FR_T + FR_B))
}

# Starts the program under a locale (LC_ALL and LANG).
e2e_start_program() {
  local locale=$1
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u LANGUAGE LC_ALL="$locale" LANG="$locale" \
    "$E2E_PROG" >"$E2E_DIR/prog.log" 2>&1 &
  E2E_PROG_PID=$!
  PANEL=""
}

e2e_stop_program() {
  if [ -n "$E2E_PROG_PID" ]; then
    kill "$E2E_PROG_PID" 2>/dev/null
    wait "$E2E_PROG_PID" 2>/dev/null
    E2E_PROG_PID=""
  fi
  PANEL=""
}

# Running, and not only waiting to be reaped.
e2e_program_running() {
  [ -n "$E2E_PROG_PID" ] && kill -0 "$E2E_PROG_PID" 2>/dev/null &&
    ! grep -q '^[0-9]* ([^)]*) Z' "/proc/$E2E_PROG_PID/stat" 2>/dev/null
}

# The id of the visible window whose name is exactly `name`, taken
# literally, parentheses and all (a name already escaped for a regular
# expression works too).
e2e_find_window() {
  local pattern
  pattern=$(printf '%s' "$1" | sed 's/\\\(.\)/\1/g; s/[]*.^$()+?{}|[]/\\&/g')
  xdotool search --onlyvisible --name "^$pattern\$" 2>/dev/null | head -n1
}

# Waits for a window by name and prints its id.
e2e_wait_window() {
  local name=$1 deadline id=""
  deadline=$(e2e_deadline "${2:-0}")
  while :; do
    id=$(e2e_find_window "$name")
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    e2e_program_running || fail "the program ended while waiting for \"$name\""
    [ "$SECONDS" -lt "$deadline" ] || fail "no window \"$name\" within $E2E_PATIENCE s"
    sleep 0.1
  done
}

e2e_window_gone() { [ -z "$(e2e_find_window "$1")" ]; }

# Sets WIN_X, WIN_Y, WIN_W, WIN_H to a window's place on the screen and size;
# fails (all -1) when there is no such window.
# (xwininfo: xdotool adds the frame's offset a second time under some
# reparenting window managers.)
e2e_geometry() {
  local info
  WIN_X=-1 WIN_Y=-1 WIN_W=-1 WIN_H=-1
  [ -n "$1" ] || return 1
  info=$(xwininfo -id "$1" 2>/dev/null) || return 1
  # xwininfo's corner is that of the X border (xmonad, dwm draw one).
  local bw
  bw=$(echo "$info" | sed -n 's/.*Border width: *//p')
  WIN_X=$(($(echo "$info" | sed -n 's/.*Absolute upper-left X: *//p') + bw))
  WIN_Y=$(($(echo "$info" | sed -n 's/.*Absolute upper-left Y: *//p') + bw))
  WIN_W=$(echo "$info" | sed -n 's/.*Width: *//p')
  WIN_H=$(echo "$info" | sed -n 's/.*Height: *//p')
}

# Waits until a window has the given place and size: those of its X window
# under the nominal frame (E2E_NOMINAL_FRAME), that is the same outer bounds
# under the frame of the window manager.
e2e_wait_geometry() {
  local deadline
  deadline=$(e2e_deadline 0)
  while :; do
    e2e_has_geometry "$@" && return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

e2e_has_geometry() {
  local id=$1 x=$2 y=$3 w=$4 h=$5
  e2e_geometry "$id"
  e2e_frame "$id"
  [ "$((WIN_X - FR_L)),$((WIN_Y - FR_T)),$((WIN_W + FR_L + FR_R)),$((WIN_H + FR_T + FR_B))" = \
    "$((x - E2E_NOM_L)),$((y - E2E_NOM_T)),$((w + E2E_NOM_L + E2E_NOM_R)),$((h + E2E_NOM_T + E2E_NOM_B))" ]
}

# Moves a window as the user would, to the place that e2e_wait_geometry
# names: x y is where the client area would be under the nominal frame, so
# the outer bounds are the same under any frame. The program's
# windows have static gravity: the window manager puts the client area
# itself where it is asked to.
e2e_move_window() {
  e2e_frame "$1"
  xdotool windowmove "$1" $(($2 - E2E_NOM_L + FR_L)) $(($3 - E2E_NOM_T + FR_T))
}

# Resizes a window as the user would, to the size that e2e_wait_geometry
# names: the same outer bounds under any frame.
e2e_resize_window() {
  e2e_frame "$1"
  xdotool windowsize "$1" $(($2 + E2E_NOM_L + E2E_NOM_R - FR_L - FR_R)) $(($3 + E2E_NOM_T + E2E_NOM_B - FR_T - FR_B))
}

# The ids of all visible windows of the program.
# The readout that follows the pointer over a plot is not one of them.
e2e_program_windows() {
  comm -23 <({ xdotool search --onlyvisible --class polyplot 2>/dev/null || true; } | sort) \
    <({ xdotool search --onlyvisible --name '^показание$' 2>/dev/null || true; } | sort)
}

# Returns once the program has handled every event sent to it so far and
# painted what that changed: its window answers pings (E2E_XPING). A
# program that has ended, or has no X window (native Wayland), has nothing
# to wait for.
e2e_sync() {
  [ -x "${E2E_XPING:-}" ] || fail "E2E_XPING does not name the ping tool"
  local id deadline windows
  deadline=$(e2e_deadline 0)
  while e2e_program_running; do
    windows=$(e2e_program_windows)
    [ -n "$windows" ] || [ -n "${PANEL:-}" ] || return 0
    # A window may go while it is pinged (a closed one): a short try each,
    # then the windows as they are now.
    for id in ${PANEL:-} $windows; do
      "$E2E_XPING" "$id" 2 2>>"$E2E_DIR/xping.log" && return 0
      e2e_program_running || return 0
    done
    [ "$SECONDS" -lt "$deadline" ] || fail "the program did not answer a ping within $E2E_PATIENCE s"
  done
}

# A screenshot of the whole screen into $E2E_DIR/<name>.png, once the
# program has handled what it was sent. (Not "once the screen is still":
# icewm's task bar never is; what a window manager does is waited for by
# place and size.)
e2e_shot() {
  e2e_sync
  e2e_import "$E2E_DIR/$1.png" || fail "screenshot $1 failed"
}

# The whole screen into a PNG file, at zlib's fastest level: a screenshot is
# read once or twice, and the default compression took six times as long
# (on a busy machine, most of the CPU time of the end-to-end tests).
e2e_import() { import -window root -quality 10 "$1"; }

# "r g b" (0..255) of one pixel of a screenshot.
e2e_pixel() {
  convert "$E2E_DIR/$1.png" -crop "1x1+$2+$3" +repage -depth 8 -format '%[fx:int(255*r+.5)] %[fx:int(255*g+.5)] %[fx:int(255*b+.5)]' info:
}

# Mean "r g b" (0..255) of a rectangle x y w h of a screenshot.
e2e_mean() {
  convert "$E2E_DIR/$1.png" -crop "$4x$5+$2+$3" +repage -format '%[fx:int(255*mean.r+.5)] %[fx:int(255*mean.g+.5)] %[fx:int(255*mean.b+.5)]' info:
}

# The pixels of a rectangle x y w h of a screenshot, one "r g b" (0..255)
# per line, row by row.
e2e_pixels() {
  convert "$E2E_DIR/$1.png" -crop "$4x$5+$2+$3" +repage -depth 8 rgb:- | od -An -v -tu1 -w3
}

# The same rectangle as "x y r g b" per line, x and y counted from its
# top-left corner (client coordinates when the rectangle is a client area).
e2e_client_pixels() {
  e2e_pixels "$1" "$2" "$3" "$4" "$5" | awk -v w="$4" '{ print (NR - 1) % w, int((NR - 1) / w), $1, $2, $3 }'
}

# Number of pixels of a rectangle x y w h for which an awk condition on
# $1, $2, $3 (red, green, blue, 0..255) holds.
e2e_count() {
  e2e_pixels "$1" "$2" "$3" "$4" "$5" | awk "$6 { n++ } END { print n + 0 }"
}

# Pixels of about one colour (within 2 per channel).
e2e_count_colour() {
  e2e_count "$1" "$2" "$3" "$4" "$5" \
    "(\$1 - $6)^2 <= 4 && (\$2 - $7)^2 <= 4 && (\$3 - $8)^2 <= 4"
}

# Dark pixels: text drawn in black.
E2E_DARK='$1 < 64 && $2 < 64 && $3 < 64'

# The screen x of each run of dark pixels (glyphs) in the band y .. y+h-1
# between x and x+w-1, runs closer than `gap` pixels merged: "start-end ...".
e2e_text_runs() {
  local name=$1 x=$2 y=$3 w=$4 h=$5 gap=${6:-7}
  e2e_pixels "$name" "$x" "$y" "$w" "$h" |
    awk -v x0="$x" -v w="$w" -v gap="$gap" '
      $1 < 90 && $2 < 90 && $3 < 90 { dark[(NR - 1) % w] = 1 }
      END {
        out = ""; prev = -1000
        for (c = 0; c < w; c++) {
          if (!(c in dark)) continue
          if (c - prev > gap) { if (prev >= 0) out = out "-" (prev + x0) " "; out = out (c + x0) }
          prev = c
        }
        if (prev >= 0) out = out "-" (prev + x0)
        print out
      }'
}

# Whether the pointer is over the window `id` itself, or over the frame
# that a window manager put around it, and not over a window in front.
e2e_pointer_over() {
  local under
  under=$(xdotool getmouselocation --shell 2>/dev/null | sed -n 's/^WINDOW=//p')
  [ -n "$under" ] || return 1
  [ "$under" = "$(($1))" ] && return 0
  xwininfo -tree -id "$under" 2>/dev/null | grep -qi "^ *$(printf '0x%x' "$(($1))") "
}

# Clicks at x y; with a window id, only once that window is the one there
# (a window shown a moment ago may still lie in front of it).
e2e_click() {
  xdotool mousemove --sync "$1" "$2"
  if [ -n "${3:-}" ]; then
    e2e_wait_for 5 e2e_pointer_over "$3" ||
      fail "$1,$2 is not on window $3 but on $(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')"
  fi
  xdotool click 1
  e2e_sync
}

# Types a text into a text box: click into it (in window `id`, when given),
# select all, type.
e2e_type_into() {
  e2e_click "$1" "$2" "${4:-}"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 20 -- "$3"
  e2e_sync
}

# --- controls, menus and boxes, found by their accessible names -------------

# Sets CONTROL_ROLE and CONTROL_NAME to what a control of the control panel
# is to a screen reader.
e2e_control() {
  CONTROL_ROLE="push button"
  case $1 in
    Button1) CONTROL_NAME=вариант1 ;;
    Button2) CONTROL_NAME=вариант2 ;;
    Button3) CONTROL_NAME="коффициенты функции у=a4*x^4+a3*x^3+а*х^2+в*х+с" ;;
    Button4) CONTROL_NAME="шаг аргумента" ;;
    Button5) CONTROL_NAME="левая и правая границы аргумента" ;;
    Button6) CONTROL_NAME=масштаб ;;
    *) CONTROL_ROLE=text ;;
  esac
  case $1 in
    Button*) ;;
    Edit1) CONTROL_NAME="а=" ;;
    Edit2) CONTROL_NAME="в=" ;;
    Edit3) CONTROL_NAME="с=" ;;
    Edit4) CONTROL_NAME="шаг аргумента" ;;
    Edit5) CONTROL_NAME="левая граница аргумента" ;;
    Edit6) CONTROL_NAME="правая граница аргумента" ;;
    Edit7) CONTROL_NAME=масштаб ;;
    Edit8) CONTROL_NAME="а3=" ;;
    Edit9) CONTROL_NAME="а4=" ;;
    *) fail "no control $1" ;;
  esac
}

# The screen pixels per logical pixel of the program (QT_SCALE_FACTOR), and
# in thousandths for the shell's integer arithmetic (1.5 is 1500).
e2e_use_scale() {
  E2E_SCALE=$1
  E2E_SCALE_K=$(awk -v s="$1" 'BEGIN { printf "%d", s * 1000 + 0.5 }')
}
e2e_use_scale "${QT_SCALE_FACTOR:-1}"
# Logical pixels (an integer expression) in screen pixels: exact for a whole
# factor (negative places too), else to the nearest.
e2e_dev() {
  if ((E2E_SCALE_K % 1000 == 0)); then
    echo $((($1) * (E2E_SCALE_K / 1000)))
  else
    echo $(((($1) * E2E_SCALE_K + 500) / 1000))
  fi
}

# Screen rectangle "x y w h" of a control of the control panel: its place
# in the panel's client area, as the accessibility tree gives it, from the
# client area's place on the screen, as the X server gives it.
e2e_rect() {
  e2e_control "$1"
  e2e_find "$CONTROL_ROLE" "$CONTROL_NAME" || fail "no control $1 (\"$CONTROL_NAME\") is showing"
  e2e_geometry "$PANEL" || fail "no control panel"
  echo $((WIN_X + $(e2e_dev A11Y_X))) $((WIN_Y + $(e2e_dev A11Y_Y))) "$(e2e_dev A11Y_W)" "$(e2e_dev A11Y_H)"
}

e2e_centre() {
  local x y w h
  read -r x y w h < <(e2e_rect "$1")
  echo $((x + w / 2)) $((y + h / 2))
}

# Whether a control of the control panel is showing and enabled.
e2e_enabled() {
  e2e_control "$1"
  e2e_find_in_state "$CONTROL_ROLE" "$CONTROL_NAME" enabled
}

# Presses a button of the control panel once it is enabled: the step before
# may still be on its way.
e2e_press() {
  local x y
  e2e_wait_for 0 e2e_enabled "$1" || fail "$1 was not enabled within $E2E_PATIENCE s"
  read -r x y < <(e2e_centre "$1")
  e2e_click "$x" "$y" "${PANEL:-}"
}

# Replaces the text of a text box: click into it, select all, type; then
# waits until the box holds the text.
e2e_type() {
  local x y
  read -r x y < <(e2e_centre "$1")
  e2e_type_into "$x" "$y" "$2" "${PANEL:-}"
  e2e_wait_for 0 e2e_holds "$1" "$2" || fail "$1 holds \"$(e2e_text "$1")\", not the \"$2\" typed"
}

# The text of a text box of the control panel, as the program has it.
e2e_text() {
  local reply
  e2e_control "$1"
  reply=$(e2e_ask value "$CONTROL_ROLE" "$CONTROL_NAME")
  [[ $reply == ok* ]] || return 1
  printf '%s\n' "${reply#ok }"
}
e2e_holds() { [ "$(e2e_text "$1")" = "$2" ]; }

# Chooses item `item` of menu `menu` of window `id`'s menu bar, with the
# mouse: a click on the menu's title, and one on the item once the drop-down
# shows it enabled; returns once the drop-down has closed.
e2e_menu() {
  local id=$1 menu=$2 item=$3
  e2e_wait_for 0 e2e_find "menu item" "$menu" || fail "no menu \"$menu\" in the menu bar"
  e2e_geometry "$id" || fail "no window $id"
  e2e_click $((WIN_X + $(e2e_dev "A11Y_X + A11Y_W / 2"))) $((WIN_Y + $(e2e_dev "A11Y_Y + A11Y_H / 2"))) "$id"
  e2e_wait_for 0 e2e_find_in_state "menu item" "$item" enabled ||
    fail "no drop-down menu with \"$item\" enabled after a click on \"$menu\""
  # A drop-down is placed by the program itself: its place on the screen is
  # the program's.
  e2e_click "$(e2e_dev "A11Y_SX + A11Y_W / 2")" "$(e2e_dev "A11Y_SY + A11Y_H / 2")"
  e2e_wait_for 5 e2e_item_gone "$item" || fail "the drop-down menu of \"$menu\" did not close"
}
e2e_item_gone() { ! e2e_find "menu item" "$1"; }

# Sends keys to the window `name` once the program has made it the active
# one (the one its keyboard goes to): activated first, as a click on its
# title would (given the X focus where no window manager runs).
e2e_keys_to() {
  local name=$1 id
  shift
  id=$(e2e_find_window "$name")
  [ -n "$id" ] || fail "no window \"$name\" for the keys $*"
  if [ -n "$E2E_WM_PID" ]; then
    xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id" 2>/dev/null || true
  else
    xdotool windowfocus --sync "$id" 2>/dev/null || true
  fi
  e2e_wait_for 0 e2e_window_in_state "$name" active || fail "the window \"$name\" did not become active"
  xdotool key --clearmodifiers "$@"
}

# The number of error boxes (captioned with the program's title) on screen.
boxes() { xdotool search --onlyvisible --name '^polyplot$' 2>/dev/null | wc -l; }

# Waits for exactly `want` error boxes, then checks they stay so once the
# program has handled everything.
expect_boxes() {
  local want=$1 what=$2
  e2e_wait_for 0 e2e_boxes_are "$want" || fail "$what: $(boxes) error boxes, want $want"
  e2e_sync
  [ "$(boxes)" -eq "$want" ] || fail "$what: $(boxes) error boxes once the program had settled, want $want"
}

e2e_boxes_are() { [ "$(boxes)" -eq "$1" ]; }

# Compares the pure red pixels of a client pixel file ("x y r g b" lines)
# with the curve that the exact reference tool (E2E_REFERENCE, built with the
# tests) prints for the arguments after the file; says what differs.
e2e_same_red_pixels() {
  local px=$1
  shift
  [ -x "${E2E_REFERENCE:-}" ] || fail "E2E_REFERENCE does not name the reference tool"
  "$E2E_REFERENCE" "$@" | tail -n +2 | grep -v '^error' | sort -u >"$E2E_DIR/want.red"
  awk '$3 == 255 && $4 == 0 && $5 == 0 { print $1, $2 }' "$px" | sort -u >"$E2E_DIR/got.red"
  [ -s "$E2E_DIR/want.red" ] || fail "the reference drew no point"
  if ! cmp -s "$E2E_DIR/want.red" "$E2E_DIR/got.red"; then
    echo "red pixels: $(wc -l <"$E2E_DIR/got.red") drawn, $(wc -l <"$E2E_DIR/want.red") in the reference; first differences:" >&2
    diff "$E2E_DIR/want.red" "$E2E_DIR/got.red" | head -n 10 >&2
    return 1
  fi
  note "curve: $(wc -l <"$E2E_DIR/want.red") red pixels, exactly the reference's"
}

# Red pixels: the curve of the plots.
E2E_RED='$1 > 180 && $2 < 70 && $3 < 70'

# The paint and resize handler runs of a window's first show after the
# press that drew it, as the program publishes them on the window: one
# paint, no resize (the map's exposes repeat what the show drew).
e2e_expect_one_paint() {
  local passes
  e2e_sync
  passes=$(xprop -id "$1" -notype _POLYPLOT_PASSES 2>/dev/null | sed -n 's/.* = //p')
  [ "$passes" = "1, 0" ] || fail "$2: paint and resize handler runs ${passes:-?}, want 1, 0"
  note "$2: one paint, no resize"
}

e2e_window_closed() { ! e2e_program_windows | grep -qx "$1"; }

# Pastes the text of a file into an edit box through the clipboard (a text
# too long for xdotool to type), and waits until the program has it.
e2e_paste_into() {
  local x y
  xclip -selection clipboard -i "$2"
  read -r x y < <(e2e_centre "$1")
  e2e_click "$x" "$y" "$PANEL"
  xdotool key --clearmodifiers ctrl+a ctrl+v
  e2e_sync
}

# Sets CX CY to the screen place of the control panel's client area below
# its menu bar (the height of the bar as the accessibility tree gives it).
e2e_panel_origin() {
  e2e_find "menu bar" "" || fail "the control panel has no menu bar"
  e2e_geometry "$PANEL" || fail "no control panel"
  CX=$WIN_X CY=$((WIN_Y + $(e2e_dev "A11Y_Y + A11Y_H")))
}

# Starts the program, waits for the control panel and chooses "файл" /
# "запустить" with the mouse. Sets PANEL to its window and CX, CY to the
# screen place of its client area below the menu bar.
e2e_launch() {
  e2e_start_program "$1"
  e2e_launch_started
}

# As e2e_launch, with the program started already (by a script's own way).
e2e_launch_started() {
  PANEL=$(e2e_wait_window "панель управления") || exit 1
  e2e_wait_geometry "$PANEL" 0 19 1024 719 || fail "the control panel did not come up at its start place"
  e2e_menu "$PANEL" файл запустить
  e2e_wait_geometry "$PANEL" 511 437 502 299 || fail "запустить did not move the control panel"
  e2e_panel_origin
}

# Closes a window as its close box would (WM_DELETE_WINDOW), with the closer
# that the build hands over in E2E_XCLOSE.
e2e_close() {
  [ -n "${E2E_XCLOSE:-}" ] && [ -x "$E2E_XCLOSE" ] || fail "E2E_XCLOSE does not name the window closer"
  "$E2E_XCLOSE" "$1" || fail "could not close window $1"
  e2e_sync
}

# Waits for the program to end; sets E2E_EXIT to its status.
e2e_wait_exit() {
  local deadline
  deadline=$(e2e_deadline "${1:-0}")
  while :; do
    if ! kill -0 "$E2E_PROG_PID" 2>/dev/null; then
      wait "$E2E_PROG_PID"
      E2E_EXIT=$?
      E2E_PROG_PID=""
      PANEL=""
      return 0
    fi
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
