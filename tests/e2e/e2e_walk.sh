#!/usr/bin/env bash
# Bounds 0 and 0 with the step -1 and the initial coefficients: the walk
# would go on downwards for ever. Each plot button gives one error box, and
# the program goes on answering.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh" "$@"

now_ms() { date +%s%3N; }

# Presses a control that must be answered by exactly one error box; the box
# stays alone, Return closes it and no other box follows. (The time to the
# box is printed, not judged.)
expect_one_box() {
  local control=$1 what=$2 start box
  start=$(now_ms)
  e2e_press "$control"
  e2e_wait_for 0 e2e_boxes_are 1 || fail "$what: $(boxes) error boxes after the press, want 1"
  note "$what: error box after $(($(now_ms) - start)) ms"
  e2e_shot "box-$control"
  [ "$(boxes)" -eq 1 ] || fail "$what: $(boxes) error boxes once the program had settled, want 1"
  # Return goes to the box once the program has made it the active window.
  e2e_keys_to polyplot Return
  e2e_wait_for 0 e2e_boxes_are 0 || fail "$what: Return did not close the error box"
  e2e_sync
  [ "$(boxes)" -eq 0 ] || fail "$what: another error box followed the first"
  e2e_program_running || fail "$what: the program ended"
}

e2e_start_xvfb
e2e_launch ru_RU.UTF-8

e2e_type Edit5 0
e2e_type Edit6 0
e2e_type Edit4 -1
# The four entry buttons in turn, each once it is enabled.
e2e_press Button6
e2e_press Button5
e2e_press Button4
e2e_press Button3
[ "$(boxes)" -eq 0 ] || fail "the entries 0, 0 and -1 were refused"
e2e_wait_for 0 e2e_enabled Button1 && e2e_wait_for 0 e2e_enabled Button2 ||
  fail "the plot buttons are not enabled after the entries"

expect_one_box Button1 "вариант1"
expect_one_box Button2 "вариант2"

# The message loop goes on: a refused scale is answered at once too.
e2e_type Edit7 abc
expect_one_box Button6 "the scale abc afterwards"
note "one box per plot button, each at once"
