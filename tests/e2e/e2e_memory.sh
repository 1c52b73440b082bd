#!/usr/bin/env bash
# A dense вариант1 and вариант2 (bounds -1, 1, step 0,0000002) under a limit
# on the address space of 150, 200 and 250 MB: the program never crashes,
# and never shows a black window without a word. Each start either shows
# the control panel or ends with the program's own message and status 1; a
# plot either draws or an error box (the memory message) comes up; the
# program then still ends as the close does, with status 0.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh" "$@"

start_limited() {
  local kb=$1
  (
    ulimit -v "$kb" || exit 97
    exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u LANGUAGE LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8 "$E2E_PROG"
  ) >"$E2E_DIR/prog.log" 2>&1 &
  E2E_PROG_PID=$!
  PANEL=""
}

panel_or_end() { ! e2e_program_running || [ -n "$(e2e_find_window "панель управления")" ]; }

# The program has not crashed: still running, or ended with the status of
# its own refusal and its message.
not_crashed() {
  local what=$1 status
  e2e_program_running && return 0
  wait "$E2E_PROG_PID"
  status=$?
  E2E_PROG_PID=""
  [ "$status" -eq 1 ] || fail "$what: the program ended with status $status"
  grep -q 'Не хватает памяти\|не может запуститься' "$E2E_DIR/prog.log" ||
    fail "$what: status 1 without the program's message"
  return 1
}

# Every window of the program shows something other than black, unless an
# error box has come up to say why.
no_silent_black() {
  local what=$1 id mean
  [ "$(boxes)" -gt 0 ] && return 0
  e2e_shot black
  for id in $(e2e_program_windows); do
    e2e_geometry "$id" || continue
    [ "$WIN_W" -gt 8 ] && [ "$WIN_H" -gt 8 ] || continue
    mean=$(e2e_mean black "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H")
    [ "$mean" != "0 0 0" ] || fail "$what: a black window ($(xdotool getwindowname "$id")) without a message"
  done
}

shown_or_box() { ! e2e_program_running || [ "$(boxes)" -gt 0 ] || [ -n "$(e2e_find_window "$1")" ]; }

e2e_start_xvfb

for mb in 150 200 250; do
  what="ulimit -v ${mb} MB"
  start_limited $((mb * 1024))
  e2e_wait_for 0 panel_or_end || fail "$what: neither the control panel nor an end"
  not_crashed "$what: the start" || { note "$what: refused at the start"; continue; }
  e2e_sync
  no_silent_black "$what: the start"
  if [ "$(boxes)" -eq 0 ]; then
    e2e_launch_started
    e2e_type Edit5 -1
    e2e_type Edit6 1
    e2e_type Edit4 0,0000002
    for button in Button6 Button5 Button4 Button3; do e2e_press "$button"; done
    for plot in "Button1 ГРАФИК\(вариант1\)" "Button2 ГРАФИК\(вариант2\)"; do
      read -r button window <<<"$plot"
      [ "$(boxes)" -eq 0 ] || break
      e2e_press "$button"
      e2e_wait_for 0 shown_or_box "$window" || fail "$what: $button neither drew nor said why"
      not_crashed "$what: $button" || fail "$what: the program ended after $button"
      e2e_sync
      no_silent_black "$what: $button"
      note "$what: $button: $([ "$(boxes)" -gt 0 ] && echo "an error box" || echo "drawn")"
    done
  else
    note "$what: an error box at the start"
  fi
  not_crashed "$what" || fail "$what: the program ended"
  # Ends as the close does, the box answered.
  kill -TERM "$E2E_PROG_PID"
  e2e_wait_for 0 eval '! e2e_program_running' || fail "$what: SIGTERM did not end the program"
  wait "$E2E_PROG_PID"
  status=$?
  E2E_PROG_PID=""
  [ "$status" -eq 0 ] || fail "$what: status $status after SIGTERM, want 0"
  grep -q 'Segmentation\|terminate called\|Aborted' "$E2E_DIR/prog.log" && fail "$what: the program wrote: $(cat "$E2E_DIR/prog.log")"
done
exit 0
