#!/usr/bin/env bash
# Closing: a plot window or the help window only hides, and the command that
# showed it shows it again at its place; closing the control panel ends the
# program while the other windows are open.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh" "$@"

e2e_start_xvfb
e2e_launch ru_RU.UTF-8
# Initial texts under the comma: the four entry buttons, then both plots.
for button in Button6 Button5 Button4 Button3; do
  e2e_press "$button"
done
e2e_window_gone polyplot || fail "an entry button was refused"
e2e_press Button1
grid=$(e2e_wait_window "ГРАФИК(вариант1)")
e2e_press Button2
auto=$(e2e_wait_window "ГРАФИК(вариант2)")

# A closed plot window hides; its button shows it again where it was.
e2e_close "$auto"
e2e_wait_for 5 e2e_window_gone "ГРАФИК(вариант2)" || fail "closing вариант2 did not hide it"
e2e_program_running || fail "closing a plot window ended the program"
e2e_press Button2
auto=$(e2e_wait_window "ГРАФИК(вариант2)")
e2e_wait_geometry "$auto" 513 24 505 385 || fail "вариант2 came back at $WIN_X,$WIN_Y ${WIN_W}x$WIN_H"

# The help window likewise.
e2e_menu "$PANEL" справка "о программе"
help=$(e2e_wait_window Form4)
e2e_close "$help"
e2e_wait_for 5 e2e_window_gone Form4 || fail "closing the help window did not hide it"
e2e_menu "$PANEL" справка "о программе"
help=$(e2e_wait_window Form4)
e2e_wait_geometry "$help" 196 137 410 317 || fail "the help window came back at $WIN_X,$WIN_Y ${WIN_W}x$WIN_H"

# Closing the control panel ends the program, with three windows still open.
e2e_close "$PANEL"
e2e_wait_exit 10 || fail "the program did not end when the control panel closed"
[ "$E2E_EXIT" -eq 0 ] || fail "the program ended with status $E2E_EXIT"
note "ok"
