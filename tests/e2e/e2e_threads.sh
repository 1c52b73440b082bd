#!/usr/bin/env bash
# A dense вариант1 and вариант2 (bounds -1, 1, step 0,0000002: 10^7 points)
# under a limit on processes that leaves the worker pool fewer threads than
# it asks for: the pictures are those the program draws offscreen, no error
# box comes up, and the program still answers (the help window opens).
# Root is not bound by `ulimit -u`, so the program runs as nobody here.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh" "$@"
source "$here/pixels_lib.sh"

command -v setpriv >/dev/null 2>&1 || fail "setpriv (util-linux) is not installed"
id nobody >/dev/null 2>&1 || fail "there is no user nobody"
getent group nogroup >/dev/null 2>&1 || fail "there is no group nogroup"
# nobody runs a copy of the program in the scratch folder: the build may
# lie below a folder that only its owner can enter (a CI clone in mktemp's).
chmod 711 "$E2E_DIR"
install -m 755 "$E2E_PROG" "$E2E_DIR/polyplot"
setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$E2E_DIR/polyplot" ||
  fail "nobody cannot run $E2E_DIR/polyplot"

# nobody's own folder for the program's settings and runtime files.
mkdir -p "$E2E_DIR/nobody"
chown nobody:nogroup "$E2E_DIR/nobody"
chmod 700 "$E2E_DIR/nobody"

# Starts the program as nobody, with at most `limit` processes and threads
# of that user (none: no limit).
start_as_nobody() {
  local limit=${1:-}
  (
    if [ -n "$limit" ]; then ulimit -u "$limit" || exit 97; fi
    exec setpriv --reuid=nobody --regid=nogroup --clear-groups \
      env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u LANGUAGE HOME="$E2E_DIR/nobody" \
      XDG_RUNTIME_DIR="$E2E_DIR/nobody" LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8 "$E2E_DIR/polyplot"
  ) >"$E2E_DIR/prog.log" 2>&1 &
  E2E_PROG_PID=$!
}

threads_of() { ls "/proc/$1/task" 2>/dev/null | wc -l; }
# nobody's processes and threads outside the program.
others_of_nobody() { ps -L -u nobody --no-headers -o pid= 2>/dev/null | grep -vcx " *${E2E_PROG_PID:-0}"; }

# The program's accessibility bus is nobody's too.
E2E_BUS_USER=nobody
e2e_start_xvfb

# The threads the program has before its first dense pass, without a limit.
start_as_nobody
e2e_launch_started
idle=$(threads_of "$E2E_PROG_PID")
[ "$idle" -gt 0 ] || fail "could not count the program's threads"
e2e_stop_program
cores=$(nproc)
# The pool asks for a worker per CPU but the one the interface thread runs
# on. Room for one worker where it asks for two or more: the second start is
# refused; where it asks for one, that one is.
asked=$((cores - 1))
room=$((asked > 1 ? 1 : 0))
limit=$(($(others_of_nobody) + idle + room))
note "the program has $idle threads before its first pass; ulimit -u $limit ($cores cores)"

start_as_nobody "$limit"
e2e_launch_started
texts=(Edit5=-1 Edit6=1 Edit4=0,0000002)
e2e_type Edit5 -1
e2e_type Edit6 1
e2e_type Edit4 0,0000002

e2e_press Button6
e2e_press Button5
e2e_press Button4
e2e_press Button3
e2e_press Button1   # "вариант1"
grid=$(e2e_wait_window "ГРАФИК\(вариант1\)") || fail "no window \"ГРАФИК(вариант1)\" after pressing вариант1"
expect_plot_pixels "$grid" grid "a dense вариант1 under ulimit -u $limit" "${texts[@]}"
[ "$(boxes)" -eq 0 ] || fail "an error box after the dense вариант1"

workers=$(($(threads_of "$E2E_PROG_PID") - idle))
note "after the pass: $workers worker threads of the $asked the pool asks for"
if [ "$asked" -gt 0 ]; then
  [ "$workers" -lt "$asked" ] || fail "the limit refused no thread ($workers workers started)"
else
  [ "$workers" -eq 0 ] || fail "$workers worker threads on one CPU"
fi

e2e_press Button2   # "вариант2"
auto=$(e2e_wait_window "ГРАФИК\(вариант2\)") || fail "no window \"ГРАФИК(вариант2)\" after pressing вариант2"
expect_plot_pixels "$auto" auto "a dense вариант2 under ulimit -u $limit" "${texts[@]}"
expect_plot_pixels "$grid" grid "both dense plots under ulimit -u $limit" "${texts[@]}"
expect_boxes 0 "the dense plots under ulimit -u $limit"

# Still answering: "справка" -> "о программе" opens the help window.
e2e_menu "$PANEL" справка "о программе"
e2e_wait_window Form4 >/dev/null || fail "the help window did not open after the dense plots"
e2e_program_running || fail "the program ended"
grep -q 'terminate called' "$E2E_DIR/prog.log" && fail "the program wrote: $(cat "$E2E_DIR/prog.log")"
note "the program answers"
exit 0
