#!/usr/bin/env bash
# Start-up under a Russian locale: only the control panel comes up, at its
# start place, filled with the title picture; "файл" / "запустить", chosen
# with the mouse, moves it to its working place with the entry panels.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh" "$@"

e2e_start_xvfb
e2e_start_program ru_RU.UTF-8
panel=$(e2e_wait_window "панель управления") || exit 1

# Bounds -4,-4, 1032 x 746 with the nominal frame.
e2e_wait_geometry "$panel" 0 19 1024 719 ||
  fail "control panel at $WIN_X,$WIN_Y ${WIN_W}x$WIN_H, want 0,19 1024x719"
for other in "ГРАФИК(вариант1)" "ГРАФИК(вариант2)" "Form4" "polyplot"; do
  e2e_window_gone "$other" || fail "window $other is showing at start"
done

# The title picture under the menu bar (its height as the accessibility
# tree gives it), stretched over the client area: the screen there is the
# picture scaled to that size.
e2e_shot title
picture="$here/../../assets/title.bmp"
e2e_wait_for 0 e2e_find "menu bar" "" || fail "the control panel has no menu bar"
best_menu=$((A11Y_Y + A11Y_H))
# The client area where the frame puts it, the part inside the screen.
e2e_geometry "$panel"
px=$((WIN_X > 0 ? WIN_X : 0))
pw=$((WIN_X + WIN_W - px)) h=$((WIN_H - best_menu))
convert "$picture" -resize "${WIN_W}x${h}!" -crop "${pw}x${h}+$((px - WIN_X))+0" +repage -scale 256x175! "$E2E_DIR/want.png"
convert "$E2E_DIR/title.png" -crop "${pw}x${h}+$px+$((WIN_Y + best_menu))" +repage -scale 256x175! "$E2E_DIR/got.png"
best=$(compare -metric RMSE "$E2E_DIR/got.png" "$E2E_DIR/want.png" null: 2>&1 | sed 's/.*(\(.*\)).*/\1/')
note "title picture matches the client area with RMSE $best (menu bar $best_menu px)"
awk -v a="$best" 'BEGIN { exit !(a < 0.06) }' || fail "the client area does not show the title picture (RMSE $best)"
# Not the window colour: the client area is as colourful as the picture.
read -r sr sg sb < <(e2e_mean title 8 $((19 + best_menu + 8)) 1008 640)
read -r pr pg pb < <(convert "$picture" -format '%[fx:int(255*mean.r+.5)] %[fx:int(255*mean.g+.5)] %[fx:int(255*mean.b+.5)]' info:)
note "mean colour: picture $pr $pg $pb, screen $sr $sg $sb"
for c in r g b; do
  p=$((p$c)) s=$((s$c))
  [ $((s - p)) -le 25 ] && [ $((p - s)) -le 25 ] || fail "screen colours $sr $sg $sb are not the picture's $pr $pg $pb"
done
# The picture reaches the right and bottom edges of the client area.
read -r er eg eb < <(e2e_mean title 1016 600 8 119)
read -r wr wg wb < <(convert "$picture" -resize "1024x$((719 - best_menu))!" -crop 8x119+1016+$((600 - 19 - best_menu)) +repage -format '%[fx:int(255*mean.r+.5)] %[fx:int(255*mean.g+.5)] %[fx:int(255*mean.b+.5)]' info:)
for c in r g b; do
  e=$((e$c)) w=$((w$c))
  [ $((e - w)) -le 30 ] && [ $((w - e)) -le 30 ] || fail "the picture stops short of the bottom right corner ($er $eg $eb, want $wr $wg $wb)"
done

# "файл" / "запустить" with the mouse: bounds Left 507, Top 414, 510 x 326.
e2e_menu "$panel" файл запустить
e2e_wait_geometry "$panel" 511 437 502 299 ||
  fail "after запустить the panel is at $WIN_X,$WIN_Y ${WIN_W}x$WIN_H, want 511,437 502x299"

# The entry panels instead of the picture.
e2e_shot launched
sky=$(e2e_count_colour launched 511 437 502 299 166 202 240)
green=$(e2e_count_colour launched 511 437 502 299 192 220 192)
teal=$(e2e_count_colour launched 511 437 502 299 0 128 128)
olive=$(e2e_count_colour launched 511 437 502 299 128 128 0)
note "panel colours: sky blue $sky, money green $green, teal $teal, olive $olive"
[ "$sky" -gt 10000 ] || fail "Panel1 and Panel5 (sky blue) are not showing"
[ "$green" -gt 1000 ] || fail "Panel2 (money green) is not showing"
[ "$teal" -gt 5000 ] || fail "Panel3 (teal) is not showing"
[ "$olive" -gt 1000 ] || fail "Panel4 (olive) is not showing"
# The picture is gone: the client area is far from what the picture, still
# at its creation size, would show there.
h=$((299 - best_menu))
convert "$picture" -resize "1024x$((719 - best_menu))!" -crop "502x${h}+0+0" +repage -scale 251x$((h / 2))! "$E2E_DIR/want.png"
convert "$E2E_DIR/launched.png" -crop "502x${h}+511+$((437 + best_menu))" +repage -scale 251x$((h / 2))! "$E2E_DIR/got.png"
rmse=$(compare -metric RMSE "$E2E_DIR/got.png" "$E2E_DIR/want.png" null: 2>&1 | sed 's/.*(\(.*\)).*/\1/')
note "after запустить the client area differs from the picture by RMSE $rmse"
awk -v a="$rmse" 'BEGIN { exit !(a > 0.15) }' || fail "the title picture still shows (RMSE $rmse)"
e2e_program_running || fail "the program ended"

# Qt's options after "=", which Qt itself reads only as the next argument:
# with no display in the environment, the panel comes up on the one named.
e2e_stop_program
env -u DISPLAY -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u LANGUAGE LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8 \
  "$E2E_PROG" -platform=xcb --display="$DISPLAY" >"$E2E_DIR/prog.log" 2>&1 &
E2E_PROG_PID=$!
panel=$(e2e_wait_window "панель управления") || exit 1
e2e_wait_geometry "$panel" 0 19 1024 719 ||
  fail "started with -platform=xcb --display=$DISPLAY, the control panel is at $WIN_X,$WIN_Y ${WIN_W}x$WIN_H"
note "-platform=xcb --display=$DISPLAY: the control panel comes up"
note "ok"
