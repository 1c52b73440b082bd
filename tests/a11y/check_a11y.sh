#!/usr/bin/env bash
# What a screen reader finds in the program: its windows report a window's
# role and a name, and every control it can operate has a name (the nine
# edit boxes that of their label or their group's button). The tree is read
# over AT-SPI on the run's own session bus, after "запустить", "о программе"
# and every group's button, so that all four windows are shown.
#
#   check_a11y.sh path/to/polyplot
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib.sh" "$@"
# Debian's python, where python3-pyatspi lives (not one of a PATH in front).
python=/usr/bin/python3
"$python" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed"

# (lib.sh starts a session bus, an accessibility bus and Qt's bridge.)
e2e_start_xvfb
e2e_launch ru_RU.UTF-8
e2e_menu "$PANEL" справка "о программе"
e2e_wait_window "Form4" >/dev/null || exit 1
"$python" "$here/a11y_tree.py" "$E2E_PROG_PID" 4 \
  "масштаб" "левая и правая границы аргумента" "шаг аргумента" \
  "коффициенты функции у=a4*x^4+a3*x^3+а*х^2+в*х+с" "вариант1" "вариант2" ||
  fail "the accessibility tree has the problems above"
e2e_program_running || fail "the program ended"
note "every window has its role and every control its name"
