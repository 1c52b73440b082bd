#!/usr/bin/env bash
# What the window layer owes the user beyond the drawing: a plot window
# shrunk by the user still redraws when uncovered, with the values stored
# last; Return presses a focused button; a failure is not reported again
# when only the help window opens and closes; failures of two windows come
# in one box after the other, never two at once; a refused text of ten
# million characters gives its box, cut, with the whole text in its
# details (how soon: bench/long_text_box.sh); Qt's own texts (the context menu of a text box) are Russian
# under any locale.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh" "$@"
for tool in xclip xmessage; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
done

dismiss() {
  local box
  box=$(e2e_find_window polyplot)
  [ -n "$box" ] || fail "no box to dismiss"
  e2e_keys_to polyplot Return
  e2e_wait_for 5 e2e_window_closed "$box" || fail "the box did not close on Return"
}
enabled() { e2e_enabled "$1"; }
# A window covering the whole screen, up until `uncover`.
COVER_PID=""
cover() {
  xmessage -geometry 1280x1024+0+0 -name cover covered >/dev/null 2>&1 &
  COVER_PID=$!
  e2e_wait_for 0 cover_mapped || fail "the covering window did not come up"
}
cover_mapped() { [ -n "$(xdotool search --onlyvisible --classname '^cover$' 2>/dev/null)" ]; }
uncover() {
  kill "$COVER_PID" 2>/dev/null
  wait "$COVER_PID" 2>/dev/null
  e2e_wait_for 0 not cover_mapped || fail "the covering window did not go"
}
not() { ! "$@"; }
cover_screen() {
  cover
  uncover
  e2e_sync
}
# Both windows at the size asked for.
sized() { e2e_geometry "$1"; [ "$WIN_W" = "$2" ] && [ "$WIN_H" = "$3" ]; }

# Sets menu to a window of the program beside the control panel.
context_menu() {
  menu=$(comm -13 <(echo "$PANEL") <(e2e_program_windows) | head -n1)
  [ -n "$menu" ]
}

e2e_start_xvfb
e2e_launch ru_RU.UTF-8

# --- Return on a focused button --------------------------------------------
enabled Button5 && fail "the bounds button is enabled before масштаб"
# Tab from the scale's text box to its button (the Tab order of the panel).
read -r x y < <(e2e_centre Edit7)
e2e_click "$x" "$y" "$PANEL"
xdotool key shift+Tab
e2e_sync
xdotool key Return
# Qt animates a press by the keyboard: the click follows a moment later.
e2e_wait_for 0 enabled Button5 || fail "Return on the focused масштаб button did not press it"
e2e_window_gone polyplot || fail "an error box after Return on масштаб"
note "Return presses the focused button"

# --- an uncover after a shrink -------------------------------------------------
for b in Button5 Button4 Button3; do e2e_press $b; done
e2e_press Button2
AUTO=$(e2e_wait_window "ГРАФИК(вариант2)")
e2e_press Button1
GRID=$(e2e_wait_window "ГРАФИК(вариант1)")
xdotool windowsize "$AUTO" 400 300
xdotool windowsize "$GRID" 450 600
e2e_wait_for 0 sized "$AUTO" 400 300 || fail "the auto-scaled plot window is ${WIN_W}x$WIN_H, not 400x300"
e2e_wait_for 0 sized "$GRID" 450 600 || fail "the grid plot window is ${WIN_W}x$WIN_H, not 450x600"
e2e_shot shrunk
# a = 3 stored, no plot button pressed.
e2e_type Edit1 3
e2e_press Button3
e2e_window_gone polyplot || fail "a = 3 was refused"
e2e_shot stored
cover_screen
e2e_shot uncovered
for id in "$GRID" "$AUTO"; do
  e2e_geometry "$id"
  before=$(e2e_pixels shrunk "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H" | md5sum)
  after=$(e2e_pixels uncovered "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H" | md5sum)
  red=$(e2e_count uncovered "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H" "$E2E_RED")
  [ "$before" != "$after" ] || fail "window $id still shows the a = 1 picture after the uncover"
  [ "$red" -gt 20 ] || fail "window $id shows no curve after the uncover"
done
note "both shrunk windows redraw with a = 3 when uncovered"

# --- a failure is not reported again for help opening and closing ---------
e2e_type Edit1 0
e2e_type Edit2 0
e2e_press Button3
e2e_press Button2
expect_boxes 1 "constant polynomial"
dismiss
for i in 1 2 3; do
  e2e_menu "$PANEL" справка "о программе"
  help=$(e2e_wait_window Form4)
  e2e_close "$help"
  e2e_wait_for 5 e2e_window_gone Form4 || fail "the help window did not close"
  expect_boxes 0 "help opened and closed $i times"
done
# The plot button is the user asking: reported again, once.
e2e_press Button2
expect_boxes 1 "вариант2 pressed again"
dismiss
note "a failure is reported once per press, not for help commands"

# --- two failing windows: one box at a time ---------------------------------
# Scale 0: the grid plot fails too.
e2e_type Edit7 0
e2e_press Button6
e2e_press Button1
expect_boxes 1 "scale 0"
dismiss
# A new coefficient (still constant) re-arms both; covering and uncovering
# repaints both at once.
e2e_type Edit3 2
e2e_press Button3
cover
uncover
some_box() { [ "$(boxes)" -ge 1 ]; }
e2e_wait_for 0 some_box || fail "no box for the two failing windows"
# Both windows have been painted once the program has handled everything;
# the second failure waits for the first box.
e2e_sync
n=$(boxes)
[ "$n" -le 1 ] || fail "$n error boxes open at once"
dismiss
e2e_wait_for 0 e2e_boxes_are 1 || fail "the second window's failure did not follow the first box"
dismiss
expect_boxes 0 "after both boxes"
note "two failures, one box after the other"

# --- ten million characters in the step box ----------------------------------
# Every layout of the text takes seconds, and a busy machine makes one wait
# here pass a minute (two of these runs side by side beside eight other
# tests): a hang still ends this part, after three minutes.
patience=$E2E_PATIENCE
E2E_PATIENCE=$((patience > 180 ? patience : 180))
head -c 10000000 /dev/zero | tr '\0' '7' >"$E2E_DIR/digits"
# Valid again before the step: scale 16.
e2e_type Edit7 16
e2e_press Button6
e2e_paste_into Edit4 "$E2E_DIR/digits"
# Focus leaves the box (Qt lays ten million characters out anew at each of
# its repaints) through the scale's button before the step's own button is
# pressed.
e2e_press Button6
e2e_press Button4
e2e_wait_for 0 e2e_boxes_are 1 || fail "no box for a step of ten million digits"
box=$(e2e_find_window polyplot)
e2e_geometry "$box"
[ "$WIN_W" -lt 900 ] || fail "the box is $WIN_W px wide"
e2e_shot longbox
# The details hold the whole text: open them (the button right of OK, at
# the bottom right corner), select all in them and copy.
printf '' | xclip -selection clipboard -i
box_h=$WIN_H
e2e_click $((WIN_X + WIN_W - 50)) $((WIN_Y + WIN_H - 22)) "$box"
grown() { e2e_geometry "$box"; [ "$WIN_H" -gt $((box_h + 50)) ]; }
e2e_wait_for 0 grown || fail "the box's details did not open"
# Each key is handled before the next (laying the text out takes seconds).
e2e_sync
e2e_click $((WIN_X + WIN_W / 2)) $((WIN_Y + WIN_H - 40)) "$box"
xdotool key --clearmodifiers ctrl+a
e2e_sync
xdotool key --clearmodifiers ctrl+c
e2e_sync
copied=$(timeout 60 xclip -selection clipboard -o 2>/dev/null | tr -cd '7' | wc -c)
[ "$copied" -eq 10000000 ] || fail "the details hold $copied of the ten million digits"
xdotool key Escape
e2e_wait_for 0 e2e_boxes_are 0 || fail "the long box did not close"
e2e_type Edit4 "0,5"
e2e_press Button4
expect_boxes 0 "a valid step after the long one"
note "a step of ten million digits: a box, cut, whole text in its details"
e2e_stop_program
E2E_PATIENCE=$patience

# --- Qt's texts in Russian under both locales --------------------------------
for locale in ru_RU.UTF-8 C.UTF-8; do
  e2e_launch "$locale"
  read -r x y < <(e2e_centre Edit7)
  xdotool mousemove --sync "$x" "$y" click 3
  e2e_wait_for 0 context_menu || fail "no context menu under $locale"
  e2e_geometry "$menu"
  e2e_shot "menu-$locale"
  convert "$E2E_DIR/menu-$locale.png" -crop "${WIN_W}x$WIN_H+$WIN_X+$WIN_Y" +repage "$E2E_DIR/menu-$locale-only.png"
  xdotool key Escape
  e2e_stop_program
done
compare -metric AE "$E2E_DIR/menu-ru_RU.UTF-8-only.png" "$E2E_DIR/menu-C.UTF-8-only.png" null: 2>/dev/null ||
  fail "the context menu differs between ru_RU.UTF-8 and C.UTF-8"
# Russian letters are wider than the English texts: "Отменить" against "Undo".
[ "$WIN_W" -gt 150 ] || fail "the context menu is $WIN_W px wide, as the English one"
note "ok"
