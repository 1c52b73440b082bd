# Helpers of the user's journey, on top of lib.sh: the enabled buttons of
# the control panel, and checks of what
# the two plot windows show against the program's own offscreen pictures
# (j_plot needs pixels_lib.sh).
#
# Rectangles are "left top right bottom" (right and bottom exclusive); a list
# of them is separated by commas.

# --- controls of the control panel (lib.sh finds them by name) -------------

# Waits until exactly the listed buttons are enabled (after the step
# `what`; a press by the keyboard is animated).
j_expect_enabled() {
  local what=$1 enabled=" $2 "
  e2e_wait_for 0 j_enabled_are "$enabled" || fail "$what:$J_BAD"
}
j_enabled_are() {
  local b
  J_BAD=""
  for b in Button1 Button2 Button3 Button4 Button5 Button6; do
    if [[ $1 == *" $b "* ]]; then
      e2e_enabled "$b" || J_BAD="$J_BAD $b is not enabled;"
    else
      e2e_enabled "$b" && J_BAD="$J_BAD $b is enabled;"
    fi
  done
  [ -z "$J_BAD" ]
}

# --- windows -----------------------------------------------------------------

# Waits for a window to have the given place and size, else fails.
j_expect_geometry() {
  local id=$1 what=$2
  e2e_wait_geometry "$id" "$3" "$4" "$5" "$6" ||
    fail "$what is at $WIN_X,$WIN_Y ${WIN_W}x$WIN_H, want $3,$4 $5x$6"
}

# The share (percent) of the pixels of a screen rectangle x y w h that have
# about the colour r g b.
j_share() {
  local n
  n=$(e2e_count_colour "$1" "$2" "$3" "$4" "$5" "$6" "$7" "$8")
  echo $((n * 100 / ($4 * $5)))
}

# The pixel colour of the control panel's own client area (clBtnFace) at a
# place no control covers: midway between its left edge and the
# coefficients' group, below that group's top row.
j_panel_face() {
  local x y w h
  read -r x y w h < <(e2e_rect Button3)
  e2e_pixel "$1" $(((CX + x) / 2)) $((y + h))
}

# Screen rectangles (a comma list) moved into client coordinates of a
# window whose client area starts at ox oy.
j_to_client() {
  local list=$1 ox=$2 oy=$3
  echo "$list" | awk -v ox="$ox" -v oy="$oy" 'BEGIN { RS = ","; ORS = "" }
    NF == 4 { printf "%s%d %d %d %d", (n++ ? "," : ""), $1 - ox, $2 - oy, $3 - ox, $4 - oy }'
}

# The screen rectangle of a window, "left top right bottom".
j_screen_rect() {
  e2e_geometry "$1" || fail "no geometry for window $1"
  echo "$WIN_X $WIN_Y $((WIN_X + WIN_W)) $((WIN_Y + WIN_H))"
}

# Under a window manager: waits for the window `id` to become the active one
# (the window manager's _NET_ACTIVE_WINDOW), else fails. The bare server
# has no active window.
j_expect_active() {
  [ -n "$E2E_WM" ] || return 0
  e2e_wait_for 0 j_active_is "$1" ||
    fail "after $2 the active window is $(xdotool getactivewindow 2>/dev/null), not $(($1))"
}
j_active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$(($1))" ]; }

# The screen rectangle that a window hides of the windows below it: its
# client area and the frame a window manager draws around it (the nominal
# frame of the bare server is not on the screen).
j_cover_rect() {
  e2e_geometry "$1" || fail "no geometry for window $1"
  e2e_frame "$1"
  if [ "$FR_DRAWN" = 1 ]; then
    echo "$((WIN_X - FR_L)) $((WIN_Y - FR_T)) $((WIN_X + WIN_W + FR_R)) $((WIN_Y + WIN_H + FR_B))"
  else
    echo "$WIN_X $WIN_Y $((WIN_X + WIN_W)) $((WIN_Y + WIN_H))"
  fi
}

# --- the plots ---------------------------------------------------------------

# j_plot WHAT grid|auto SHOT X Y CW CH SCALE|W XL XR H A B C A3 A4 HIDDEN DOTTED|BACK
# The client area (CW x CH at X Y on the screen) of a plot window in a
# screenshot against what the program's own forms draw offscreen at that
# size (plot_image, pixels_lib.sh) with the texts entered, J_TEXTS, under
# the journey's locale. HIDDEN: client rectangles that other windows cover,
# not compared. A grid plot shows the paint handler's picture (the dotted
# grid) in the client rectangles DOTTED ("all": everywhere) and elsewhere
# what a press of "вариант1" draws straight onto the shown window. While
# they differ the screenshot is taken again (the paint may still be on its
# way); at the deadline it fails with the number of differing pixels.
j_plot() {
  local what=$1 kind=$2 shot=$3 ox=$4 oy=$5 cw=$6 ch=$7
  local outer=0 hidden=${17} dotted=${18} want base part l t r b n deadline draws=()
  [ "$kind" = auto ] && outer=$8 dotted=all
  want=$(pixels_want "$kind" "$cw" "$ch" "$outer" "${J_TEXTS[@]}")
  if [ "$dotted" != all ]; then
    base=$(pixels_want "$kind" "$cw" "$ch" "$outer" --again "${J_TEXTS[@]}")
    cp "$base" "$E2E_DIR/want-composed.ppm"
    while read -r l t r b; do
      [ -n "$l" ] || continue
      convert "$E2E_DIR/want-composed.ppm" \( "$want" -crop "$((r - l))x$((b - t))+$l+$t" +repage \) \
        -geometry "+$l+$t" -composite -depth 8 "$E2E_DIR/want-composed.ppm"
    done < <(tr ',' '\n' <<<"$dotted")
    want=$E2E_DIR/want-composed.ppm
  fi
  while read -r l t r b; do
    [ -n "$l" ] && draws+=(-draw "rectangle $l,$t $((r - 1)),$((b - 1))")
  done < <(tr ',' '\n' <<<"$hidden")
  convert "$want" -fill magenta "${draws[@]}" -depth 8 "$E2E_DIR/$shot-offscreen.ppm"
  deadline=$(e2e_deadline 0)
  while :; do
    convert "$E2E_DIR/$shot.png" -crop "${cw}x$ch+$ox+$oy" +repage -fill magenta "${draws[@]}" \
      -depth 8 "$E2E_DIR/$shot-screen.ppm"
    n=$(compare -metric AE "$E2E_DIR/$shot-screen.ppm" "$E2E_DIR/$shot-offscreen.ppm" \
      "$E2E_DIR/$shot-diff.png" 2>&1 | awk '{ print $1 }')
    if [ "$n" = 0 ]; then
      note "$what: $kind plot, client ${cw}x$ch, same pixels as offscreen${hidden:+ (covered, not compared: $hidden)}"
      return 0
    fi
    [ "$SECONDS" -lt "$deadline" ] ||
      fail "$what: the $kind plot differs from the offscreen picture in $n of $((cw * ch)) pixels;" \
        "see $shot-screen.ppm, $shot-offscreen.ppm, $shot-diff.png"
    sleep 0.2
    e2e_shot "$shot"
  done
}

# The error box: caption "polyplot", the stop icon, and one line of text
# shaped like `message` drawn in the default font: the same size within two
# pixels and closely alike. That tells a wrong message from the right one,
# not a comma from a full stop: the exact texts are the model tests' job.
j_expect_error_box() {
  local message=$1 box font
  box=$(e2e_wait_window polyplot) || exit 1
  [ "$(xdotool getwindowname "$box")" = polyplot ] || fail "the error box is not captioned polyplot"
  e2e_geometry "$box"
  local bx=$WIN_X by=$WIN_Y bw=$WIN_W
  e2e_shot error_box
  # The stop icon: a red disc left of the text.
  [ "$(e2e_count error_box "$bx" "$by" 50 50 "$E2E_RED")" -gt 50 ] || fail "the error box has no stop icon"
  convert "$E2E_DIR/error_box.png" -crop "$((bw - 55))x36+$((bx + 55))+$by" +repage -colorspace gray \
    -fuzz 30% -trim +repage "$E2E_DIR/box_text.png"
  font=$(fc-match -f '%{file}' sans-serif 2>/dev/null)
  convert -density 96 -font "$font" -pointsize 9 -background white -fill black label:"$message" \
    -colorspace gray -fuzz 30% -trim +repage "$E2E_DIR/box_want.png"
  local gw gh ww wh ncc
  read -r gw gh < <(identify -format '%w %h' "$E2E_DIR/box_text.png")
  read -r ww wh < <(identify -format '%w %h' "$E2E_DIR/box_want.png")
  [ $((gw - ww)) -le 2 ] && [ $((ww - gw)) -le 2 ] && [ $((gh - wh)) -le 1 ] && [ $((wh - gh)) -le 1 ] ||
    fail "the error box text is ${gw}x$gh pixels, \"$message\" is ${ww}x$wh"
  # The two renderers place glyphs a fraction of a pixel apart, which adds
  # up along the line: compare at the same width, a little blurred.
  convert "$E2E_DIR/box_text.png" -normalize -blur 0x1.5 "$E2E_DIR/box_got_b.png"
  convert "$E2E_DIR/box_want.png" -resize "${gw}x$gh!" -blur 0x1.5 "$E2E_DIR/box_want_b.png"
  ncc=$(compare -metric NCC "$E2E_DIR/box_got_b.png" "$E2E_DIR/box_want_b.png" null: 2>&1)
  note "error box text: ${gw}x$gh, like \"$message\" with NCC $ncc"
  awk -v n="$ncc" 'BEGIN { exit !(n > 0.95) }' || fail "the error box does not read \"$message\" (NCC $ncc)"
  ERROR_BOX=$box
}
J_LIB_LOADED=1
