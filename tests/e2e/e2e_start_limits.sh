#!/usr/bin/env bash
# Starts under a limit on processes of 1 to 6, as an unprivileged user: each
# either shows the control panel or ends with the program's own message and
# status 1, never waits for ever. And SIGTERM, SIGINT, SIGHUP to the idle
# program end it as closing the control panel does: status 0.
# Root is not bound by `ulimit -u`: the program runs as a user id of its own
# that no process runs as, so that only its own threads count.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh" "$@"

command -v setpriv >/dev/null 2>&1 || fail "setpriv (util-linux) is not installed"
getent group nogroup >/dev/null 2>&1 || fail "there is no group nogroup"
user=""
for ((u = 61000 + $$ % 900; u < 62000; ++u)); do
  getent passwd "$u" >/dev/null 2>&1 && continue
  [ -z "$(ps -u "$u" --no-headers -o pid= 2>/dev/null)" ] && { user=$u; break; }
done
[ -n "$user" ] || fail "no free user id for the run"
# The user runs a copy of the program in the scratch folder: the build may
# lie below a folder that only its owner can enter.
chmod 711 "$E2E_DIR"
install -m 755 "$E2E_PROG" "$E2E_DIR/polyplot"
mkdir -p "$E2E_DIR/home"
chown "$user:nogroup" "$E2E_DIR/home"
chmod 700 "$E2E_DIR/home"
setpriv --reuid="$user" --regid=nogroup --clear-groups test -x "$E2E_DIR/polyplot" ||
  fail "user $user cannot run $E2E_DIR/polyplot"

# Starts the program as that user, with at most `limit` processes and
# threads of the user (none: no limit). A user of no account has no session
# bus (a bus needs its owner's account): the program starts without its
# accessibility bridge.
start_limited() {
  local limit=${1:-}
  (
    if [ -n "$limit" ]; then ulimit -u "$limit" || exit 97; fi
    exec setpriv --reuid="$user" --regid=nogroup --clear-groups \
      env -u DBUS_SESSION_BUS_ADDRESS -u QT_LINUX_ACCESSIBILITY_ALWAYS_ON -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u LANGUAGE HOME="$E2E_DIR/home" \
      XDG_RUNTIME_DIR="$E2E_DIR/home" LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8 "$E2E_DIR/polyplot"
  ) >"$E2E_DIR/prog.log" 2>&1 &
  E2E_PROG_PID=$!
}

panel_or_end() { ! e2e_program_running || [ -n "$(e2e_find_window "панель управления")" ]; }

# Ends the running program with `signal` and checks it ends as the close
# does: status 0, nothing left in its folders.
end_by() {
  local signal=$1 what=$2 status
  kill -s "$signal" "$E2E_PROG_PID"
  e2e_wait_for 0 eval '! e2e_program_running' || fail "$what: SIG$signal did not end the program"
  wait "$E2E_PROG_PID"
  status=$?
  E2E_PROG_PID=""
  [ "$status" -eq 0 ] || fail "$what: status $status after SIG$signal, want 0"
  leftovers=$(find "$E2E_DIR/home" -mindepth 1 -newer "$E2E_DIR/polyplot" ! -type d 2>/dev/null | grep -v '/\.cache/\|/\.config/' || true)
  [ -z "$leftovers" ] || fail "$what: files left after SIG$signal: $leftovers"
}

e2e_start_xvfb

for limit in 1 2 3 4 5 6; do
  start_limited "$limit"
  e2e_wait_for 0 panel_or_end || fail "ulimit -u $limit: neither the control panel nor an end"
  if e2e_program_running; then
    note "ulimit -u $limit: the control panel is shown"
    end_by TERM "ulimit -u $limit"
  else
    wait "$E2E_PROG_PID"
    status=$?
    E2E_PROG_PID=""
    [ "$status" -eq 1 ] || fail "ulimit -u $limit: status $status, want 1"
    grep -q 'программа не может запуститься: система отказала ей в потоке' "$E2E_DIR/prog.log" ||
      fail "ulimit -u $limit: ended without the program's message"
    note "ulimit -u $limit: refused with the program's message"
  fi
done

# The idle program (the panel shown, nothing running) asked to end.
for signal in TERM INT HUP; do
  start_limited
  PANEL=$(e2e_wait_window "панель управления") || exit 1
  e2e_sync
  end_by "$signal" "the idle program"
  note "SIG$signal: the program ended with status 0"
done
exit 0
