#!/usr/bin/env bash
# The plot windows' pictures out of the real program under Xvfb: after
# "вариант1" and "вариант2", Ctrl+C in each window puts on the clipboard
# (image/png, read with xclip) the client area exactly as a screenshot shows
# it; Ctrl+S through Qt's file dialog writes that picture under the proposed
# name; a save over a file in a folder without write permission is reported
# in a box and leaves the file as it was; Ctrl+P through Qt's print dialog
# to a PDF file gives a page that, rasterised with pdftoppm, holds the
# picture pixel for pixel (at 300 dpi, where a pixel of the picture is more
# than four of the page's and poppler draws it as a plain square).
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh" "$@"

for tool in xclip pdftoppm compare; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
done

# The program's home and working folder are the run's own: the dialogs
# propose files there. Qt's own dialogs, as on a desktop without a platform
# theme, so that keys drive them. Run as root, the program gives up the
# capability to pass a folder's permissions, as a user has none.
HOME_DIR="$E2E_DIR/home"
mkdir -p "$HOME_DIR"
real_prog=$(cd "$(dirname "$E2E_PROG")" && pwd)/$(basename "$E2E_PROG")
drop=""
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null 2>&1 || fail "setpriv is not installed"
  drop="setpriv --bounding-set=-dac_override,-dac_read_search --inh-caps=-dac_override,-dac_read_search"
fi
cat >"$E2E_DIR/program" <<EOF
#!/bin/sh
cd "$HOME_DIR" || exit 1
HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" QT_QPA_PLATFORMTHEME= exec $drop "$real_prog" "\$@"
EOF
chmod +x "$E2E_DIR/program"
E2E_PROG="$E2E_DIR/program"

e2e_start_xvfb
e2e_launch ru_RU.UTF-8

for b in Button6 Button5 Button4 Button3 Button1; do e2e_press "$b"; done
plot=$(e2e_wait_window "ГРАФИК\(вариант1\)")
e2e_press Button2
auto=$(e2e_wait_window "ГРАФИК\(вариант2\)")

# The client area of window $1 on a fresh screenshot, as $E2E_DIR/$2.png.
client_shot() {
  e2e_geometry "$1"
  e2e_import "$E2E_DIR/screen.png" || fail "screenshot failed"
  convert "$E2E_DIR/screen.png" -crop "${WIN_W}x$WIN_H+$WIN_X+$WIN_Y" +repage "$E2E_DIR/$2.png"
}

# Whether two pictures have the same size and the same pixels.
same_picture() {
  local a=$1 b=$2 sa sb
  sa=$(identify -format '%wx%h' "$a" 2>/dev/null) || return 1
  sb=$(identify -format '%wx%h' "$b" 2>/dev/null) || return 1
  [ "$sa" = "$sb" ] || return 1
  [ "$(compare -metric AE "$a" "$b" null: 2>&1)" = 0 ]
}

# The client area of window $1 matches picture $2 on a screenshot (a
# repaint after a dialog closed may still be on its way: shot again).
screen_shows() {
  client_shot "$1" now
  same_picture "$E2E_DIR/now.png" "$2"
}

# Window $1 has the keyboard, and the program has handled its focus.
has_keyboard() {
  e2e_wait_for 5 test "$(xdotool getwindowfocus 2>/dev/null)" = "$(($1))" || return 1
  e2e_sync
}

# Gives window $1 the keyboard, as a click on its title would.
focus() {
  if e2e_wm_running; then
    xdotool windowactivate --sync "$1" 2>/dev/null
  else
    xdotool windowfocus --sync "$1" 2>/dev/null
  fi
  # Qt takes a window's shortcuts once it has handled its focus: a key sent
  # before that (on a busy machine) opens nothing.
  has_keyboard "$1" || fail "window $1 did not take the keyboard"
}

clipboard_has_png() { xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/png; }
# xclip takes the clipboard from a child it leaves behind, a moment after
# it returns.
clipboard_is_none() { [ "$(xclip -selection clipboard -o 2>/dev/null)" = none ]; }

# An open window named $1 besides those in $2 (ids, one a line).
new_window() {
  local id
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    grep -qx "$id" <<<"$2" || { echo "$id"; return 0; }
  done
  return 1
}

wait_new_window() {
  local name=$1 before=$2 id
  new_window_came() {
    e2e_program_running || fail "the program ended while waiting for \"$name\""
    id=$(new_window "$name" "$before")
  }
  e2e_wait_for 10 new_window_came || fail "no window \"$name\" opened"
  echo "$id"
}

# --- the clipboard ----------------------------------------------------------
for kind in grid auto; do
  if [ "$kind" = grid ]; then id=$plot; else id=$auto; fi
  # Something else on the clipboard first (xclip serves it until it loses
  # the clipboard to the program).
  printf 'none' | xclip -selection clipboard -i
  e2e_wait_for 10 clipboard_is_none || fail "$kind: xclip did not take the clipboard"
  clipboard_has_png && fail "$kind: an image on the clipboard before Ctrl+C"
  focus "$id"
  xdotool key --clearmodifiers ctrl+c
  e2e_wait_for 10 clipboard_has_png || fail "$kind: no image/png on the clipboard after Ctrl+C"
  xclip -selection clipboard -t image/png -o >"$E2E_DIR/clip-$kind.png" || fail "$kind: the clipboard image could not be read"
  client_shot "$id" "screen-$kind"
  same_picture "$E2E_DIR/clip-$kind.png" "$E2E_DIR/screen-$kind.png" ||
    fail "$kind: the clipboard image $(identify -format '%wx%h' "$E2E_DIR/clip-$kind.png") differs from the client area ${WIN_W}x$WIN_H on the screen in $(compare -metric AE "$E2E_DIR/clip-$kind.png" "$E2E_DIR/screen-$kind.png" null: 2>&1) pixels"
  note "$kind: Ctrl+C puts the client area's ${WIN_W}x$WIN_H picture on the clipboard"
done

# --- the context menu ---------------------------------------------------------
# A new window of the program besides those in $1: a menu that opened.
wait_popup() {
  local before=$1 popup
  popup_came() {
    popup=$(comm -13 <(echo "$before") <(e2e_program_windows) | head -n1)
    [ -n "$popup" ]
  }
  e2e_wait_for 5 popup_came || return 1
  echo "$popup"
}

for kind in grid auto; do
  if [ "$kind" = grid ]; then id=$plot; else id=$auto; fi
  # A right click opens the menu; its first item copies.
  printf 'none' | xclip -selection clipboard -i
  e2e_wait_for 10 clipboard_is_none || fail "$kind: xclip did not take the clipboard"
  e2e_geometry "$id"
  before=$(e2e_program_windows)
  xdotool mousemove --sync $((WIN_X + 60)) $((WIN_Y + 80))
  e2e_wait_for 5 e2e_pointer_over "$id" || fail "$kind: the pointer is not over the window"
  xdotool click 3
  popup=$(wait_popup "$before") || fail "$kind: no menu opened on a right click"
  e2e_geometry "$popup"
  e2e_click $((WIN_X + 30)) $((WIN_Y + WIN_H / 6))
  e2e_wait_for 5 e2e_window_closed "$popup" || fail "$kind: the menu did not close"
  e2e_wait_for 10 clipboard_has_png || fail "$kind: \"Копировать рисунок\" put no image/png on the clipboard"
  xclip -selection clipboard -t image/png -o >"$E2E_DIR/menu-$kind.png"
  same_picture "$E2E_DIR/menu-$kind.png" "$E2E_DIR/screen-$kind.png" ||
    fail "$kind: the menu's copy differs from the client area"
  # The Menu key opens it too; closed again, it leaves the picture as it was.
  focus "$id"
  before=$(e2e_program_windows)
  xdotool key --clearmodifiers Menu
  popup=$(wait_popup "$before") || fail "$kind: no menu opened on the Menu key"
  xdotool key --clearmodifiers Escape
  e2e_wait_for 5 e2e_window_closed "$popup" || fail "$kind: Escape did not close the menu"
  e2e_wait_for 10 screen_shows "$id" "$E2E_DIR/screen-$kind.png" ||
    fail "$kind: after the menu the client area differs from before in $(compare -metric AE "$E2E_DIR/now.png" "$E2E_DIR/screen-$kind.png" null: 2>&1) pixels"
  [ "$(boxes)" -eq 0 ] || fail "$kind: an error box after the menu"
  note "$kind: a right click and the Menu key open the menu; its copy is the same picture, which it leaves as it was"
done

# --- saving -----------------------------------------------------------------
names=("вариант1_масштаб=16_x=-4…4_шаг=0,001_a4=0_a3=0_a=1_b=1_c=1"
  "вариант2_x=-4…4_шаг=0,001_a4=0_a3=0_a=1_b=1_c=1")
i=0
for kind in grid auto; do
  if [ "$kind" = grid ]; then id=$plot; else id=$auto; fi
  file="$HOME_DIR/${names[$i]}.png"
  i=$((i + 1))
  focus "$id"
  before=$(xdotool search --onlyvisible --name '^Сохранить рисунок$' 2>/dev/null)
  xdotool key --clearmodifiers ctrl+s
  dialog=$(wait_new_window "Сохранить рисунок" "$before")
  # The proposed name stands selected in the name box: Return takes it.
  has_keyboard "$dialog" || fail "$kind: the file dialog has no keyboard"
  xdotool key --clearmodifiers Return
  e2e_wait_for 10 test -s "$file" || fail "$kind: Return in the file dialog wrote no $file ($(ls "$HOME_DIR"))"
  e2e_wait_for 10 e2e_window_gone "Сохранить рисунок" || fail "$kind: the file dialog stayed open"
  e2e_wait_for 10 screen_shows "$id" "$file" ||
    fail "$kind: the saved picture differs from the client area on the screen in $(compare -metric AE "$file" "$E2E_DIR/now.png" null: 2>&1) pixels"
  [ "$(boxes)" -eq 0 ] || fail "$kind: an error box after saving"
  note "$kind: Ctrl+S and Return write the client area's picture to ${file##*/}"
done

# A save over a file in a folder without write permission: the overwrite is
# confirmed, the failure is reported in one box over the file dialog, the
# file stays as it was and nothing else appears in the folder.
locked="$E2E_DIR/locked"
mkdir "$locked"
cp "$E2E_DIR/clip-auto.png" "$locked/old.png"
sum=$(md5sum <"$locked/old.png")
chmod 555 "$locked"
focus "$plot"
before=$(xdotool search --onlyvisible --name '^Сохранить рисунок$' 2>/dev/null)
xdotool key --clearmodifiers ctrl+s
dialog=$(wait_new_window "Сохранить рисунок" "$before")
has_keyboard "$dialog" || fail "the file dialog has no keyboard"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 10 -- "$locked/old.png"
xdotool key --clearmodifiers Return
# Qt asks whether to replace the file; "Да" is the button before the
# default "Нет".
confirm=$(wait_new_window "Сохранить рисунок" "$before"$'\n'"$dialog")
has_keyboard "$confirm" || fail "the question has no keyboard"
xdotool key --clearmodifiers shift+Tab space
# (expect_boxes counts once before it waits: the box is waited for here.)
box_count_is() { [ "$(boxes)" -eq "$1" ]; }
e2e_wait_for 10 box_count_is 1 || fail "saving into a folder without write permission: $(boxes) error boxes, want 1"
expect_boxes 1 "saving into a folder without write permission"
[ "$(md5sum <"$locked/old.png")" = "$sum" ] || fail "the failed save changed the old file"
[ "$(ls -A "$locked")" = old.png ] || fail "the failed save left files behind: $(ls -A "$locked")"
# The box stands over the dialog, which stays open for another name.
[ -n "$(new_window "Сохранить рисунок" "$before")" ] || fail "the file dialog closed on the failure"
box=$(e2e_find_window polyplot)
focus "$box"
xdotool key --clearmodifiers Return
e2e_wait_for 10 box_count_is 0 || fail "the error box did not close"
focus "$dialog"
xdotool key --clearmodifiers Escape
e2e_wait_for 10 e2e_window_gone "Сохранить рисунок" || fail "Escape did not close the file dialog"
[ "$(md5sum <"$locked/old.png")" = "$sum" ] || fail "the old file changed after the dialog closed"
chmod 755 "$locked"
note "a save into a folder without write permission is reported and leaves the old file"

# --- printing to a PDF file ---------------------------------------------------
# Per row of a picture with ink (a pixel not about white): "y first last".
ink_rows() {
  local w
  w=$(identify -format '%w' "$1")
  convert "$1" -depth 8 rgb:- | od -An -v -tu1 -w$((3 * w)) | awk '
    { lo = -1
      for (i = 1; i <= NF; i += 3) if ($i < 250 || $(i + 1) < 250 || $(i + 2) < 250) { if (lo < 0) lo = (i - 1) / 3; hi = (i - 1) / 3 }
      if (lo >= 0) print NR - 1, lo, hi }'
}

# "x0 y0 x1 y1" of the ink of a picture.
ink_box() {
  ink_rows "$1" | awk 'NR == 1 { y0 = $1; x0 = $2; x1 = $3 } { y1 = $1; if ($2 < x0) x0 = $2; if ($3 > x1) x1 = $3 }
    END { if (NR) print x0, y0, x1, y1 }'
}

# Whether the page (pdftoppm's raster) holds the picture: the picture's ink
# is the last run of inked rows of the page (the caption line stands above
# it), the scale that run's width over the picture's, and each pixel of the
# picture, read at the centre of its square on the page, is the pixel on the
# screen. Prints what it found.
page_holds() {
  local picture=$1 page=$2 pw ph W H wx0 wy0 wx1 wy1 box
  read -r pw ph < <(identify -format '%w %h' "$picture")
  read -r W H < <(identify -format '%w %h' "$page")
  read -r wx0 wy0 wx1 wy1 < <(ink_box "$picture")
  [ -n "$wy1" ] || { echo "a blank picture"; return 1; }
  # The last run of inked rows; 1 at the end when rows with ink lie above.
  box=$(ink_rows "$page" | awk 'BEGIN { prev = -2 }
    $1 != prev + 1 { y0 = $1; x0 = $2; x1 = $3; runs++ }
    { prev = $1; if ($2 < x0) x0 = $2; if ($3 > x1) x1 = $3 }
    END { if (NR) print x0, y0, x1, prev, (runs > 1) }')
  [ -n "$box" ] || { echo "nothing on the page"; return 1; }
  read -r px0 py0 px1 py1 caption <<<"$box"
  [ "$caption" = 1 ] || { echo "no caption above the picture"; return 1; }
  local geometry
  geometry=$(awk -v a="$px0 $py0 $px1 $py1" -v b="$wx0 $wy0 $wx1 $wy1" -v pw="$pw" -v ph="$ph" -v W="$W" 'BEGIN {
    split(a, p); split(b, q)
    kx = (p[3] - p[1] + 1) / (q[3] - q[1] + 1); ky = (p[4] - p[2] + 1) / (q[4] - q[2] + 1)
    if (kx < 2.5 || (kx - ky) ^ 2 > 0.01) { print "bad", kx, ky; exit }
    ox = p[1] - q[1] * kx; oy = p[2] - q[2] * ky
    # Centred across the page, within a pixel of the picture.
    left = ox; right = W - (ox + pw * kx)
    if ((left - right) ^ 2 > 4 * kx * kx) { print "uncentred", left, right; exit }
    printf "%dx%d+%d+%d %.3f\n", int(pw * kx + 0.5), int(ph * ky + 0.5), int(ox + 0.5), int(oy + 0.5), kx }')
  case $geometry in
    bad*) echo "the picture's square pixels: ${geometry#bad }"; return 1 ;;
    uncentred*) echo "not centred: ${geometry#uncentred } page pixels to the edges"; return 1 ;;
  esac
  local crop=${geometry% *} k=${geometry#* } diff
  convert "$page" -crop "$crop" +repage -sample "${pw}x$ph!" "$E2E_DIR/sampled.png"
  diff=$(compare -metric AE "$E2E_DIR/sampled.png" "$picture" null: 2>&1)
  [ "$diff" = 0 ] || { echo "$diff of $((pw * ph)) pixels differ (picture at $crop, $k page pixels a pixel)"; return 1; }
  echo "the picture whole at $crop, $k page pixels a pixel, the caption above"
}

i=0
for kind in grid auto; do
  if [ "$kind" = grid ]; then id=$plot; else id=$auto; fi
  pdf="$HOME_DIR/${names[$i]}.pdf"
  i=$((i + 1))
  client_shot "$id" "print-$kind"
  focus "$id"
  before=$(xdotool search --onlyvisible --name '^Печать рисунка$' 2>/dev/null)
  xdotool key --clearmodifiers ctrl+p
  dialog=$(wait_new_window "Печать рисунка" "$before")
  has_keyboard "$dialog" || fail "$kind: the print dialog has no keyboard"
  # No printer here: the dialog offers printing to a PDF file, named after
  # the picture in the working folder; Return prints.
  xdotool key --clearmodifiers Return
  e2e_wait_for 10 e2e_window_gone "Печать рисунка" || fail "$kind: the print dialog stayed open"
  e2e_wait_for 20 pdftoppm -r 300 -f 1 -l 1 -singlefile -png "$pdf" "$E2E_DIR/page-$kind" 2>/dev/null ||
    fail "$kind: no readable $pdf ($(ls "$HOME_DIR"))"
  out=$(page_holds "$E2E_DIR/print-$kind.png" "$E2E_DIR/page-$kind.png") || fail "$kind: the printed page: $out"
  [ "$(boxes)" -eq 0 ] || fail "$kind: an error box after printing"
  note "$kind: Ctrl+P to a PDF file: $out"
done

e2e_program_running || fail "the program ended"
note "pass"
