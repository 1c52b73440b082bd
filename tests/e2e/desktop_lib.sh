# Steps of the runs under the desktops' window managers, beside lib.sh
# (sourced after it): an X server of a chosen size, a window manager of any
# of the families started as its desktop would start it, and what each one
# binds and promises.

# A fresh X server of `size` (WxH) on a display number that it picks itself,
# and the window manager E2E_WM names (none when empty).
desk_start_xvfb() {
  local wm=$E2E_WM
  E2E_WM='' e2e_start_xvfb "$1"
  [ -n "$wm" ] && desk_start_wm "$wm"
  return 0
}

# Starts a window manager with a HOME and configuration of its own and waits
# until it has taken the screen (_NET_SUPPORTING_WM_CHECK on the root).
desk_start_wm() {
  local wm=$1
  command -v "$wm" >/dev/null 2>&1 || fail "$wm is not installed"
  mkdir -p "$E2E_DIR/home/.config"
  local envs=(HOME="$E2E_DIR/home" XDG_CONFIG_HOME="$E2E_DIR/home/.config") cmd
  case $wm in
    openbox | icewm) cmd=("$wm" --replace) ;;
    # These two read their settings over D-Bus (xfconf, GSettings).
    xfwm4 | metacity) cmd=(dbus-run-session -- "$wm" --replace) ;;
    i3)
      # A configuration of its own, else it asks its first-run questions.
      printf '%s\n' '# i3 config file (v4)' 'font pango:DejaVu Sans 8' 'bindsym Mod1+Shift+q kill' >"$E2E_DIR/i3.config"
      cmd=(i3 -c "$E2E_DIR/i3.config")
      ;;
    fvwm)
      # Its default configuration without the banner and the modules that
      # its start function brings up over the windows.
      printf '%s\n' 'Read /usr/share/fvwm2/default-config/config' 'DestroyFunc StartFunction' >"$E2E_DIR/fvwm.config"
      cmd=(fvwm -f "$E2E_DIR/fvwm.config")
      ;;
    *) cmd=("$wm") ;;
  esac
  # Some managers (fluxbox) do not end on a TERM: the clean-up's TERM goes
  # to a shell around it that ends it, for good after two seconds. Under
  # dbus-run-session the TERM goes to the manager and its bus: dbus-run-session
  # ends with them, and so do the services the bus started (a TERM to
  # dbus-run-session itself left them all running).
  env "${envs[@]}" bash -c '
    stop() {
      pkill -TERM -P "$wm" 2>/dev/null
      kill -TERM "$wm" 2>/dev/null
      for _ in $(seq 20); do kill -0 "$wm" 2>/dev/null || exit 0; sleep 0.1; done
      kill -KILL "$wm" 2>/dev/null
      exit 0
    }
    trap stop TERM
    "$@" & wm=$!
    wait "$wm"' wm "${cmd[@]}" >"$E2E_DIR/wm.log" 2>&1 &
  E2E_WM_PID=$!
  e2e_wait_for 20 desk_wm_running "$wm" || fail "$wm did not start: $(cat "$E2E_DIR/wm.log")"
  note "window manager: $wm"
}

# Up: it names itself and has said what it supports (not every one of
# these supports frame extents, which lib.sh's managers are waited for by);
# xmonad's default names itself nowhere: it holds the root's redirect.
desk_wm_running() {
  kill -0 "$E2E_WM_PID" 2>/dev/null || fail "the window manager ended: $(cat "$E2E_DIR/wm.log")"
  if [ "$1" = xmonad ]; then
    "$E2E_XPING" --wm
    return
  fi
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
    xprop -root _NET_SUPPORTED 2>/dev/null | grep -q '_NET_ACTIVE_WINDOW'
}

# Whether the manager places and sizes windows itself, one beside the
# other, or (matchbox) each over the whole screen.
desk_tiling() {
  case $E2E_WM in
    i3 | xmonad | dwm | matchbox-window-manager) return 0 ;;
    *) return 1 ;;
  esac
}

# Whether the manager shows one window at a time, the newest in front.
desk_one_at_a_time() { [ "$E2E_WM" = matchbox-window-manager ]; }

# Makes window `id` take a click: where the manager shows one window at a
# time, brought to the front; under xmonad, whose first click on a window
# it has not focused only focuses it (and the program may have focused the
# window itself, so X's focus does not tell), a click on a bare corner of
# the window first, which is nothing to the program either way.
desk_to_front() {
  local id=$1
  desk_one_at_a_time && xdotool windowactivate --sync "$id" 2>/dev/null
  [ "$E2E_WM" = xmonad ] || return 0
  e2e_geometry "$id"
  e2e_click $((WIN_X + WIN_W - 3)) $((WIN_Y + WIN_H - 3)) "$id"
}
desk_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(($1))" ]; }

# Whether the manager closes the active window on Alt+F4 as it comes.
desk_binds_alt_f4() {
  case $E2E_WM in
    openbox | icewm | fluxbox | jwm | xfwm4 | metacity) return 0 ;;
    *) return 1 ;;
  esac
}

# Whether the manager makes a window active when the program asks for it
# from a menu (fvwm's default focus follows the pointer, which a closing
# drop-down menu leaves over the control panel; without a manager nothing
# is active).
desk_follows_activation() { [ -n "$E2E_WM" ] && [ "$E2E_WM" != fvwm ] && ! desk_tiling; }

# "PAINTS RESIZES": the runs of a window's paint and resize handlers so far,
# as the program publishes them on its X window.
desk_passes() { xprop -id "$1" -notype _POLYPLOT_PASSES 2>/dev/null | sed -n 's/.* = \([0-9]*\), \([0-9]*\)$/\1 \2/p'; }
# After the program has handled everything: since the passes `before`
# ("PAINTS RESIZES"), one paint, and at most one more for each resize (a
# frame the manager gave late changes the client size). fvwm raises a window
# it activates over the control panel that the window's paint handler
# brought forward, and matchbox shows the panel over it (as managers do on
# a small screen, DESK_OVERLAPS): what that uncovers again is painted as
# any uncover is; a tiling manager sizes a window again as the next one
# comes. There a second paint is said, not failed.
desk_expect_one_paint() {
  local id=$1 before=$2 what=$3 now paints resizes
  e2e_sync
  now=$(desk_passes "$id")
  paints=$((${now% *} - ${before% *})) resizes=$((${now#* } - ${before#* }))
  if [ "$paints" -ge 1 ] && [ "$paints" -le $((1 + resizes)) ]; then
    note "$what: $paints paint(s) for $resizes resizes"
  elif [ "$E2E_WM" = fvwm ] || desk_tiling || [ "${DESK_OVERLAPS:-0}" = 1 ]; then
    note "$what: $paints paints and $resizes resizes (passes now: ${now:-?})"
  else
    fail "$what: $paints paints and $resizes resizes (passes now: ${now:-?}), want one and at most one a resize more"
  fi
}

desk_active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$(($1))" ]; }
desk_expect_active() {
  e2e_wait_for 10 desk_active_is "$1" ||
    fail "after $2 the active window is $(xdotool getactivewindow 2>/dev/null), not $(($1))"
}
desk_mapped() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
desk_iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
# Let go of by the manager (xmonad withdraws a window once it has laid out
# the others anew).
desk_withdrawn() { ! xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: \(Normal\|Iconic\)'; }
desk_normal() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Normal'; }

# Whether window `a` lies above window `b` in the X server's own stack (the
# children of the root top to bottom, a frame standing for its client; some
# managers order _NET_CLIENT_LIST_STACKING their own way).
desk_in_front() {
  local a b child tree
  a=$(printf '0x%x' "$(($1))") b=$(printf '0x%x' "$(($2))")
  for child in $(xwininfo -root -children 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
    tree=$(xwininfo -tree -id "$child" 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p')
    tree="$child $tree"
    grep -qw -- "$a" <<<"$tree" && return 0
    grep -qw -- "$b" <<<"$tree" && return 1
  done
  return 1
}
desk_stacking() { xwininfo -root -children 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p' | tr '\n' ' '; }

# "x y w h": a window's outer bounds, its frame included.
desk_outer() {
  e2e_outer "$1" || return 1
  echo "$OUT_X $OUT_Y $OUT_W $OUT_H"
}
desk_outer_is() { [ "$(desk_outer "$1")" = "$2" ]; }

# "x y w h": the client area on the screen.
desk_client() {
  e2e_geometry "$1" || return 1
  echo "$WIN_X $WIN_Y $WIN_W $WIN_H"
}
desk_client_is() { [ "$(desk_client "$1")" = "$2" ]; }

# Whether a window's client area lies inside the screen of `w` by `h`.
# The red pixels (the curve) of window `id` in screenshot `shot`, counted in
# the part of the window on the SCREEN_W x SCREEN_H screen.
desk_red_on_screen() {
  local x y w h
  e2e_geometry "$1"
  x=$((WIN_X > 0 ? WIN_X : 0)) y=$((WIN_Y > 0 ? WIN_Y : 0))
  w=$((WIN_X + WIN_W > SCREEN_W ? SCREEN_W - x : WIN_X + WIN_W - x))
  h=$((WIN_Y + WIN_H > SCREEN_H ? SCREEN_H - y : WIN_Y + WIN_H - y))
  e2e_count "$2" "$x" "$y" "$w" "$h" "$E2E_RED"
}

desk_inside() {
  e2e_geometry "$1" || return 1
  [ "$WIN_X" -ge 0 ] && [ "$WIN_Y" -ge 0 ] && [ $((WIN_X + WIN_W)) -le "$2" ] && [ $((WIN_Y + WIN_H)) -le "$3" ]
}

# Chooses item `item` of menu `menu` of a window's menu bar with the
# mouse, the window brought to the front first where the manager wants it.
desk_choose() {
  desk_to_front "$1"
  e2e_menu "$@"
}
