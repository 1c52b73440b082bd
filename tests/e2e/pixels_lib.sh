# The plot windows pixel for pixel: a window's client area on a screenshot
# against the picture the program's own forms draw offscreen at the same
# client size (the tool E2E_PLOT_IMAGE, built with the tests). Sourced after
# lib.sh. Only the part of the client area that is on the screen and not
# under another window is compared; the rest is masked in both images.

[ -x "${E2E_PLOT_IMAGE:-}" ] || fail "E2E_PLOT_IMAGE does not name the plot image tool"

# The locale the tool draws under: the program's (the decimal separator).
PIXELS_LOCALE=ru_RU.UTF-8

# The child of the root that holds a window: its frame under a reparenting
# window manager, the window itself without one.
pixels_frame_of() {
  local w=$1 parent root
  root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
  while :; do
    parent=$(xwininfo -id "$w" -tree 2>/dev/null | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    [ -n "$parent" ] || return 1
    [ $((parent)) = $((root)) ] && break
    w=$parent
  done
  echo "$w"
}

# "x y w h" on the screen of every mapped window that X stacks above the
# frame of a window (xwininfo lists the root's children top first): the
# window manager's task bar, the program's other windows, menus.
pixels_above() {
  local frame w info bw
  frame=$(pixels_frame_of "$1") || return 1
  for w in $(xwininfo -root -children | awk '$1 ~ /^0x/ { print $1 }'); do
    [ $((w)) = $((frame)) ] && return 0
    info=$(xwininfo -id "$w" 2>/dev/null) || continue
    grep -q 'Map State: IsViewable' <<<"$info" || continue
    grep -q 'Class: InputOutput' <<<"$info" || continue
    bw=$(sed -n 's/.*Border width: *//p' <<<"$info")
    # xwininfo's corner is already that of the X border.
    echo "$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")" \
      "$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")" \
      $(($(sed -n 's/.*Width: *//p' <<<"$info") + 2 * bw)) \
      $(($(sed -n 's/.*Height: *//p' <<<"$info") + 2 * bw))
  done
  return 1
}

# The tool's picture of a plot window (grid or auto) for a client size and,
# for the auto-scaled one, the outer width; drawn once per size.
pixels_want() {
  local kind=$1 cw=$2 ch=$3 outer=$4 file texts=""
  shift 4
  [ $# -gt 0 ] && texts="-$(printf '%s\n' "$@" | md5sum | cut -c1-8)"
  if [ "$kind" = auto ]; then
    file="$E2E_DIR/want-$kind-${cw}x$ch-$outer$texts.ppm"
    set -- auto "$cw" "$ch" "$outer" "$@"
  else
    file="$E2E_DIR/want-$kind-${cw}x$ch$texts.ppm"
    set -- grid "$cw" "$ch" "$@"
  fi
  if [ ! -s "$file" ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen LC_ALL="$PIXELS_LOCALE" LANG="$PIXELS_LOCALE" \
      XDG_RUNTIME_DIR="$E2E_DIR" "$E2E_PLOT_IMAGE" "$file" "$@" 2>>"$E2E_DIR/plot_image.log" ||
      fail "the plot image tool failed for $*: $(tail -n 3 "$E2E_DIR/plot_image.log")"
  fi
  echo "$file"
}

# expect_plot_pixels ID grid|auto WHAT [EditN=TEXT ...]
# Waits for the visible part of the window's client area to equal
# the tool's picture for its present size (the texts after WHAT are those
# entered on the control panel, beside the start-up ones). On a mismatch
# fails with the number of differing pixels; the screen's cut, the tool's
# picture and a difference image stay in the run's folder (E2E_KEEP=1).
# A plot window has no menu bar: its X window is its client area.
expect_plot_pixels() {
  local id=$1 kind=$2 what=$3
  shift 3
  local tag want geometry after above vx vy vw vh ox oy draws x y w h x0 y0 x1 y1 n="" masked sw sh
  local deadline
  deadline=$(e2e_deadline 0)
  PIXELS_STEP=$((${PIXELS_STEP:-0} + 1))
  tag=$(printf 'pixels%02d-%s' "$PIXELS_STEP" "$kind")
  read -r sw sh < <(xwininfo -root | sed -n 's/.*Width: *//p; s/.*Height: *//p' | paste -sd' ')
  while [ "$SECONDS" -lt "$deadline" ]; do
    e2e_geometry "$id" || fail "no window $id for the pixels after $what"
    e2e_frame "$id"
    geometry="$WIN_X $WIN_Y $WIN_W $WIN_H $FR_L $FR_R"
    want=$(pixels_want "$kind" "$WIN_W" "$WIN_H" $((WIN_W + FR_L + FR_R)) "$@")
    # The client area on the screen.
    vx=$((WIN_X > 0 ? WIN_X : 0)) vy=$((WIN_Y > 0 ? WIN_Y : 0))
    vw=$(((WIN_X + WIN_W < sw ? WIN_X + WIN_W : sw) - vx))
    vh=$(((WIN_Y + WIN_H < sh ? WIN_Y + WIN_H : sh) - vy))
    [ "$vw" -gt 0 ] && [ "$vh" -gt 0 ] || fail "the client area of window $id is off the screen after $what"
    # What lies above it, in the cut's coordinates.
    above=$(pixels_above "$id")
    draws=() masked=""
    while read -r x y w h; do
      [ -n "$x" ] || continue
      x0=$((x > vx ? x : vx)) y0=$((y > vy ? y : vy))
      x1=$((x + w < vx + vw ? x + w : vx + vw)) y1=$((y + h < vy + vh ? y + h : vy + vh))
      [ "$x0" -lt "$x1" ] && [ "$y0" -lt "$y1" ] || continue
      draws+=(-draw "rectangle $((x0 - vx)),$((y0 - vy)) $((x1 - vx - 1)),$((y1 - vy - 1))")
      masked="$masked $((x1 - x0))x$((y1 - y0))+$((x0 - WIN_X))+$((y0 - WIN_Y))"
    done <<<"$above"
    e2e_import "$E2E_DIR/pixels.png" || fail "screenshot for the pixels after $what failed"
    # The shot counts only if nothing moved meanwhile.
    e2e_geometry "$id"
    e2e_frame "$id"
    after="$WIN_X $WIN_Y $WIN_W $WIN_H $FR_L $FR_R"
    if [ "$after" != "$geometry" ] || [ "$(pixels_above "$id")" != "$above" ]; then
      sleep 0.2
      continue
    fi
    ox=$((vx - WIN_X)) oy=$((vy - WIN_Y))
    convert "$E2E_DIR/pixels.png" -crop "${vw}x$vh+$vx+$vy" +repage -fill magenta "${draws[@]}" \
      -depth 8 "$E2E_DIR/$tag-screen.ppm"
    convert "$want" -crop "${vw}x$vh+$ox+$oy" +repage -fill magenta "${draws[@]}" \
      -depth 8 "$E2E_DIR/$tag-offscreen.ppm"
    n=$(compare -metric AE "$E2E_DIR/$tag-screen.ppm" "$E2E_DIR/$tag-offscreen.ppm" \
      "$E2E_DIR/$tag-diff.png" 2>&1 | awk '{ print $1 }')
    if [ "$n" = 0 ]; then
      rm -f "$E2E_DIR/$tag-screen.ppm" "$E2E_DIR/$tag-offscreen.ppm" "$E2E_DIR/$tag-diff.png"
      note "$what: $kind plot, client ${WIN_W}x$WIN_H, same pixels as offscreen" \
        "(compared ${vw}x$vh+$ox+$oy${masked:+, covered and not compared:$masked})"
      return 0
    fi
    sleep 0.2
  done
  cp "$E2E_DIR/pixels.png" "$E2E_DIR/$tag-shot.png" 2>/dev/null
  fail "after $what the $kind plot (window $id, client ${WIN_W}x$WIN_H) differs from the offscreen picture" \
    "in ${n:-?} of $((vw * vh)) pixels${masked:+ (covered, not compared:$masked)};" \
    "see $tag-screen.ppm, $tag-offscreen.ppm, $tag-diff.png"
}
