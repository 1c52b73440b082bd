#!/usr/bin/env bash
# The journey of a new user, by mouse and keyboard only, under a comma locale
# and under a full-stop locale: start, "запустить", each entry group changed
# and confirmed in order, both plots, both plot windows resized, a plot
# window covered and uncovered, both help texts, windows closed and shown
# again, and the control panel closed, which ends the program. Every step is
# checked on a screenshot: window places, axes, grid lines, labels, the red
# curve, enabled buttons and which window is in front.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh" "$@"
# shellcheck source=tests/e2e/journey_lib.sh
source "$here/journey_lib.sh"
# shellcheck source=tests/e2e/pixels_lib.sh
source "$here/pixels_lib.sh"
[ "${J_LIB_LOADED:-0}" = 1 ] || fail "journey_lib.sh did not load"
command -v fc-match >/dev/null 2>&1 || fail "fc-match is not installed"

# Outer bounds, written as the client areas they leave under the nominal
# frame (4 left, right and bottom, 23 on top; e2e_wait_geometry), the
# control panel's with its menu bar. A window manager's frame moves and
# sizes the client areas; the pictures are read where they really are.
PANEL_START="0 19 1024 719"
PANEL_WORK="511 437 502 299"
GRID_START="6 25 498 711"
AUTO_START="513 24 505 385"
HELP_START="196 137 410 317"
# The sizes the user gives the plot windows, and the place of the help
# window moved out of the way, in the same terms.
GRID_W=560 GRID_H=640
AUTO_W=605 AUTO_H=485
HELP_MOVED="760 40"

# The parameters entered: Scale 20 (10 later), x from -2 to 6 by 0.001,
# y = 0.25 x^3 - x^2 - x + 2.
XL=-2 XR=6 XS=0.001 CA=-1 CB=-1 CC=2 CA3=0.25 CA4=0

no_error_box() { e2e_window_gone polyplot || fail "an error box after $1"; }

# The screen rectangle "l t r b" of a start geometry "x y w h".
rect_of() { echo "$1 $2 $(($1 + $3)) $(($2 + $4))"; }

# Intersection of two rectangles, empty when they do not meet.
meet() {
  echo "$1 $2" | awk '{ l = $1 > $5 ? $1 : $5; t = $2 > $6 ? $2 : $6; r = $3 < $7 ? $3 : $7; b = $4 < $8 ? $4 : $8
    if (l < r && t < b) print l, t, r, b }'
}

# Sets <prefix>X, <prefix>Y, <prefix>W, <prefix>H to a window's client area.
client_of() {
  e2e_geometry "$1" || fail "no geometry for window $1"
  printf -v "${2}X" %d "$WIN_X"
  printf -v "${2}Y" %d "$WIN_Y"
  printf -v "${2}W" %d "$WIN_W"
  printf -v "${2}H" %d "$WIN_H"
}

journey() {
  local locale=$1 sep=$2 tag=${1%%.*}
  note "=== $locale"
  local t0=$SECONDS
  # The offscreen pictures under the same locale, from the same texts.
  PIXELS_LOCALE=$locale
  J_TEXTS=()

  # --- start: the control panel alone, with the title picture -------------
  e2e_start_program "$locale"
  PANEL=$(e2e_wait_window "панель управления") || exit 1
  # shellcheck disable=SC2086
  j_expect_geometry "$PANEL" "the control panel at start" $PANEL_START
  for other in "ГРАФИК(вариант1)" "ГРАФИК(вариант2)" Form4 polyplot; do
    e2e_window_gone "$other" || fail "window $other is showing at start"
  done
  client_of "$PANEL" T
  e2e_shot "$tag-title"

  # --- "файл" / "запустить" --------------------------------------------------
  e2e_menu "$PANEL" файл запустить
  # shellcheck disable=SC2086
  j_expect_geometry "$PANEL" "the control panel after запустить" $PANEL_WORK
  client_of "$PANEL" P
  e2e_panel_origin
  local menu=$((CY - PY))
  note "control panel client at $CX,$CY below a menu bar of $menu px"
  # The title stage showed the picture stretched over the client area, of
  # which the part inside the screen is compared.
  local rmse sx=$((TX > 0 ? TX : 0)) th=$((TH - menu))
  local sw=$((TX + TW - sx))
  convert "$here/../../assets/title.bmp" -resize "${TW}x$th!" -crop "${sw}x$th+$((sx - TX))+0" +repage \
    -scale 256x175! "$E2E_DIR/want.png"
  convert "$E2E_DIR/$tag-title.png" -crop "${sw}x$th+$sx+$((TY + menu))" +repage -scale 256x175! "$E2E_DIR/got.png"
  rmse=$(compare -metric RMSE "$E2E_DIR/got.png" "$E2E_DIR/want.png" null: 2>&1 | sed 's/.*(\(.*\)).*/\1/')
  awk -v a="$rmse" 'BEGIN { exit !(a < 0.06) }' || fail "the title stage does not show the title picture (RMSE $rmse)"
  note "title picture on the screen (RMSE $rmse)"
  j_expect_enabled "$tag-entry" "Button6"
  e2e_shot "$tag-entry"
  local face
  face=$(j_panel_face "$tag-entry")

  # --- the entry groups in order ---------------------------------------------
  e2e_type Edit7 20
  J_TEXTS+=(Edit7=20)
  e2e_press Button6
  no_error_box масштаб
  j_expect_enabled "$tag-scale" "Button6 Button5"
  e2e_type Edit5 "$XL"
  e2e_type Edit6 "$XR"
  J_TEXTS+=("Edit5=$XL" "Edit6=$XR")
  e2e_press Button5
  no_error_box "the bounds"
  j_expect_enabled "$tag-bounds" "Button6 Button5 Button4"
  # The initial step "0,001".
  e2e_press Button4
  if [ "$sep" = , ]; then
    no_error_box "the step 0,001"
  else
    j_expect_error_box "'0,001' is not a valid floating point value."
    e2e_keys_to polyplot Return
    e2e_wait_for 5 e2e_window_gone polyplot || fail "Return did not close the error box"
    # The coefficient button is enabled all the same.
    j_expect_enabled "$tag-refused" "Button6 Button5 Button4 Button3"
    e2e_type Edit4 0.001
    e2e_press Button4
    no_error_box "the step 0.001"
  fi
  j_expect_enabled "$tag-step" "Button6 Button5 Button4 Button3"
  e2e_type Edit1 "$CA"
  e2e_type Edit2 "$CB"
  e2e_type Edit3 "$CC"
  e2e_type Edit8 "0${sep}25"
  J_TEXTS+=("Edit4=0${sep}001" "Edit1=$CA" "Edit2=$CB" "Edit3=$CC" "Edit8=0${sep}25")
  e2e_press Button3
  no_error_box "the coefficients"
  j_expect_enabled "$tag-coefficients" "Button6 Button5 Button4 Button3 Button2 Button1"
  local params="$XL $XR $XS $CA $CB $CC $CA3 $CA4"

  # --- "вариант1": the dotted grid (Scale 20) and the curve -----------------
  e2e_press Button1
  GRID=$(e2e_wait_window "ГРАФИК(вариант1)") || exit 1
  j_expect_active "$PANEL" "вариант1"
  # shellcheck disable=SC2086
  j_expect_geometry "$GRID" "the grid plot window" $GRID_START
  client_of "$GRID" G
  e2e_shot "$tag-grid"
  # shellcheck disable=SC2086
  j_plot "вариант1" grid "$tag-grid" "$GX" "$GY" "$GW" "$GH" 20 $params "" all

  # --- "вариант2" --------------------------------------------------------------
  e2e_press Button2
  AUTO=$(e2e_wait_window "ГРАФИК(вариант2)") || exit 1
  j_expect_active "$PANEL" "вариант2"
  # shellcheck disable=SC2086
  j_expect_geometry "$AUTO" "the auto-scaled plot window" $AUTO_START
  client_of "$AUTO" A
  e2e_shot "$tag-auto"
  local back
  back=$(e2e_pixel "$tag-auto" $((AX + 2)) $((AY + 2)))
  # shellcheck disable=SC2086
  j_plot "вариант2" auto "$tag-auto" "$AX" "$AY" "$AW" "$AH" 513 $params "" "$back"
  e2e_window_gone polyplot || fail "an error box after the plots"

  # --- the grid plot window made larger: it reaches under the other two ------
  local panel_r auto_r grid_r panel_f auto_f grid_f
  panel_r=$(j_screen_rect "$PANEL") panel_f=$(j_cover_rect "$PANEL")
  auto_r=$(j_screen_rect "$AUTO") auto_f=$(j_cover_rect "$AUTO")
  e2e_resize_window "$GRID" "$GRID_W" "$GRID_H"
  j_expect_geometry "$GRID" "the resized grid plot window" 6 25 "$GRID_W" "$GRID_H"
  client_of "$GRID" G
  e2e_shot "$tag-grid-resized"
  grid_r=$(j_screen_rect "$GRID") grid_f=$(j_cover_rect "$GRID")
  # The axes move to the new centre; the auto-scaled window, shown later,
  # and the control panel, brought to the front, stay above it.
  # shellcheck disable=SC2086
  j_plot "вариант1 resized" grid "$tag-grid-resized" "$GX" "$GY" "$GW" "$GH" 20 $params \
    "$(j_to_client "$(meet "$auto_f" "$grid_r"),$(meet "$panel_f" "$grid_r")" "$GX" "$GY")" all
  local l t r b n
  read -r l t r b < <(meet "$panel_r" "$grid_r")
  n=$(e2e_count_colour "$tag-grid-resized" "$l" "$CY" $((r - l)) $((b - CY)) $face)
  [ "$n" -eq $(((r - l) * (b - CY))) ] || fail "the control panel is not in front of the grid plot window"
  read -r l t r b < <(meet "$auto_r" "$grid_r")
  convert "$E2E_DIR/$tag-auto.png" -crop "$((r - l))x$((b - t))+$l+$t" +repage "$E2E_DIR/a.png"
  convert "$E2E_DIR/$tag-grid-resized.png" -crop "$((r - l))x$((b - t))+$l+$t" +repage "$E2E_DIR/b.png"
  n=$(compare -metric AE "$E2E_DIR/a.png" "$E2E_DIR/b.png" null: 2>&1)
  [ "$n" = 0 ] || fail "the auto-scaled plot window is not in front of the grid plot window ($n pixels differ)"

  # --- the auto-scaled window made larger: the plot area follows -------------
  e2e_resize_window "$AUTO" "$AUTO_W" "$AUTO_H"
  j_expect_geometry "$AUTO" "the resized auto-scaled plot window" 513 24 "$AUTO_W" "$AUTO_H"
  client_of "$AUTO" A
  e2e_shot "$tag-auto-resized"
  auto_r=$(j_screen_rect "$AUTO") auto_f=$(j_cover_rect "$AUTO")
  # shellcheck disable=SC2086
  j_plot "вариант2 resized" auto "$tag-auto-resized" "$AX" "$AY" "$AW" "$AH" $((AUTO_W + 8)) $params \
    "$(j_to_client "$(meet "$panel_f" "$auto_r")" "$AX" "$AY")" "$back"
  # The control panel in front of it, as it was.
  read -r l t r b < <(meet "$panel_r" "$auto_r")
  convert "$E2E_DIR/$tag-grid-resized.png" -crop "$((r - l))x$((b - CY))+$l+$CY" +repage "$E2E_DIR/a.png"
  convert "$E2E_DIR/$tag-auto-resized.png" -crop "$((r - l))x$((b - CY))+$l+$CY" +repage "$E2E_DIR/b.png"
  n=$(compare -metric AE "$E2E_DIR/a.png" "$E2E_DIR/b.png" null: 2>&1)
  [ "$n" = 0 ] || fail "the control panel is not in front of the auto-scaled plot window ($n pixels differ)"

  # --- Scale 10 and "вариант1" again on the visible window: plain axes, but
  # the part that raising the window uncovers is painted with the dotted grid.
  e2e_type Edit7 10
  J_TEXTS+=(Edit7=10)
  e2e_press Button6
  no_error_box "масштаб 10"
  e2e_press Button1
  j_expect_active "$PANEL" "вариант1 at Scale 10"
  e2e_shot "$tag-grid-sparse"
  local raised
  raised=$(j_to_client "$(meet "$auto_f" "$grid_r")" "$GX" "$GY")
  # shellcheck disable=SC2086
  j_plot "вариант1 at Scale 10" grid "$tag-grid-sparse" "$GX" "$GY" "$GW" "$GH" 10 $params \
    "$(j_to_client "$(meet "$panel_f" "$grid_r")" "$GX" "$GY")" "$raised"

  # --- the help window over the plots: "справка" / "о программе" -------------
  e2e_menu "$PANEL" справка "о программе"
  HELP=$(e2e_wait_window Form4) || exit 1
  j_expect_active "$HELP" "о программе"
  # shellcheck disable=SC2086
  j_expect_geometry "$HELP" "the help window" $HELP_START
  e2e_shot "$tag-help"
  local help_r help_f
  help_r=$(j_screen_rect "$HELP") help_f=$(j_cover_rect "$HELP")
  read -r l t r b <<<"$help_r"
  n=$(e2e_count "$tag-help" "$l" "$t" $((r - l)) $((b - t)) "$E2E_RED")
  [ "$n" -eq 0 ] || fail "the help window is not in front of the plots ($n red pixels in it)"
  n=$(e2e_count "$tag-help" $((l + 10)) $((t + 145)) 380 150 "$E2E_DARK")
  [ "$n" -gt 300 ] || fail "the help window does not show the help text ($n dark pixels)"

  # --- moved away by the user: the uncovered part of the grid plot shows the
  # dotted grid, the rest keeps the plain axes; the help window now lies over
  # the auto-scaled plot.
  # shellcheck disable=SC2086
  e2e_move_window "$HELP" $HELP_MOVED
  # shellcheck disable=SC2086
  j_expect_geometry "$HELP" "the moved help window" $HELP_MOVED 410 317
  e2e_shot "$tag-uncovered"
  local uncovered moved_r moved_f
  uncovered=$(j_to_client "$(meet "$help_f" "$grid_r")" "$GX" "$GY")
  # shellcheck disable=SC2086
  j_plot "вариант1 uncovered" grid "$tag-uncovered" "$GX" "$GY" "$GW" "$GH" 10 $params \
    "$(j_to_client "$(meet "$panel_f" "$grid_r")" "$GX" "$GY")" "$raised,$uncovered"
  moved_r=$(j_screen_rect "$HELP") moved_f=$(j_cover_rect "$HELP")
  read -r l t r b < <(meet "$moved_r" "$auto_r")
  n=$(e2e_count "$tag-uncovered" "$l" "$t" $((r - l)) $((b - t)) "$E2E_RED")
  [ "$n" -eq 0 ] || fail "the help window is not in front of the auto-scaled plot ($n red pixels)"
  # shellcheck disable=SC2086
  n=$(e2e_count_colour "$tag-uncovered" "$l" "$t" $((r - l)) $((b - t)) $back)
  [ "$n" -eq 0 ] || fail "the auto-scaled plot shows through the help window ($n pixels)"
  # The auto-scaled plot where the help window was: drawn again.
  # shellcheck disable=SC2086
  j_plot "вариант2 uncovered" auto "$tag-uncovered" "$AX" "$AY" "$AW" "$AH" $((AUTO_W + 8)) $params \
    "$(j_to_client "$(meet "$panel_f" "$auto_r"),$(meet "$grid_f" "$auto_r"),$(meet "$moved_f" "$auto_r")" "$AX" "$AY")" "$back"

  # --- "об авторе": the credits, in front, at the last place -----------------
  e2e_menu "$PANEL" справка "об авторе"
  HELP=$(e2e_wait_window Form4) || exit 1
  j_expect_active "$HELP" "об авторе"
  # shellcheck disable=SC2086
  j_expect_geometry "$HELP" "the help window with the credits" $HELP_MOVED 410 317
  e2e_shot "$tag-credits"
  local top below
  read -r l t r b <<<"$moved_r"
  top=$(e2e_count "$tag-credits" $((l + 4)) $((t + 2)) 370 60 "$E2E_DARK")
  below=$(e2e_count "$tag-credits" $((l + 4)) $((t + 120)) 400 180 "$E2E_DARK")
  [ "$top" -gt 50 ] || fail "the credits are not showing ($top dark pixels)"
  [ "$below" -eq 0 ] || fail "the help text still shows below the credits"
  read -r l t r b < <(meet "$moved_r" "$auto_r")
  n=$(e2e_count "$tag-credits" "$l" "$t" $((r - l)) $((b - t)) "$E2E_RED")
  [ "$n" -eq 0 ] || fail "the credits are not in front of the auto-scaled plot ($n red pixels)"

  # --- the help window closed: the auto-scaled plot whole again --------------
  e2e_close "$HELP"
  e2e_wait_for 5 e2e_window_gone Form4 || fail "closing the help window did not hide it"
  e2e_shot "$tag-help-closed"
  # shellcheck disable=SC2086
  j_plot "вариант2 after the help window closed" auto "$tag-help-closed" "$AX" "$AY" "$AW" "$AH" \
    $((AUTO_W + 8)) $params "$(j_to_client "$(meet "$panel_f" "$auto_r"),$(meet "$grid_f" "$auto_r")" "$AX" "$AY")" "$back"

  # --- both plot windows closed, then everything shown again -----------------
  e2e_close "$GRID"
  e2e_wait_for 5 e2e_window_gone "ГРАФИК(вариант1)" || fail "closing вариант1 did not hide it"
  e2e_close "$AUTO"
  e2e_wait_for 5 e2e_window_gone "ГРАФИК(вариант2)" || fail "closing вариант2 did not hide it"
  e2e_program_running || fail "closing the plot windows ended the program"
  e2e_menu "$PANEL" справка "о программе"
  HELP=$(e2e_wait_window Form4) || exit 1
  j_expect_active "$HELP" "о программе with the plots closed"
  # shellcheck disable=SC2086
  j_expect_geometry "$HELP" "the help window shown again" $HELP_MOVED 410 317
  e2e_shot "$tag-help-again"
  read -r l t r b < <(j_screen_rect "$HELP")
  n=$(e2e_count "$tag-help-again" $((l + 10)) $((t + 145)) 380 150 "$E2E_DARK")
  [ "$n" -gt 300 ] || fail "the help window shown again does not show the help text ($n dark pixels)"
  # "вариант1" on the hidden window: the dotted grid everywhere, at Scale 10 too.
  e2e_press Button1
  GRID=$(e2e_wait_window "ГРАФИК(вариант1)") || exit 1
  j_expect_active "$PANEL" "вариант1 shown again"
  j_expect_geometry "$GRID" "the grid plot window shown again" 6 25 "$GRID_W" "$GRID_H"
  client_of "$GRID" G
  e2e_press Button2
  AUTO=$(e2e_wait_window "ГРАФИК(вариант2)") || exit 1
  j_expect_active "$PANEL" "вариант2 shown again"
  j_expect_geometry "$AUTO" "the auto-scaled plot window shown again" 513 24 "$AUTO_W" "$AUTO_H"
  client_of "$AUTO" A
  e2e_shot "$tag-shown-again"
  # вариант2 came up last, over the grid plot window; the control panel is
  # in front of both.
  # shellcheck disable=SC2086
  j_plot "вариант1 shown again" grid "$tag-shown-again" "$GX" "$GY" "$GW" "$GH" 10 $params \
    "$(j_to_client "$(meet "$panel_f" "$grid_r"),$(meet "$auto_f" "$grid_r")" "$GX" "$GY")" all
  # shellcheck disable=SC2086
  j_plot "вариант2 shown again" auto "$tag-shown-again" "$AX" "$AY" "$AW" "$AH" $((AUTO_W + 8)) $params \
    "$(j_to_client "$(meet "$panel_f" "$auto_r")" "$AX" "$AY")" "$back"
  read -r l t r b < <(meet "$panel_r" "$auto_r")
  convert "$E2E_DIR/$tag-help-closed.png" -crop "$((r - l))x$((b - CY))+$l+$CY" +repage "$E2E_DIR/a.png"
  convert "$E2E_DIR/$tag-shown-again.png" -crop "$((r - l))x$((b - CY))+$l+$CY" +repage "$E2E_DIR/b.png"
  n=$(compare -metric AE "$E2E_DIR/a.png" "$E2E_DIR/b.png" null: 2>&1)
  [ "$n" = 0 ] || fail "the control panel is not in front of вариант2 shown again ($n pixels differ)"
  e2e_window_gone polyplot || fail "an error box on the way"

  # --- the control panel closed: the program ends ----------------------------
  e2e_close "$PANEL"
  e2e_wait_exit 10 || fail "the program did not end when the control panel closed"
  [ "$E2E_EXIT" -eq 0 ] || fail "the program ended with status $E2E_EXIT"
  for w in "ГРАФИК(вариант1)" "ГРАФИК(вариант2)" Form4; do
    e2e_window_gone "$w" || fail "window $w outlived the program"
  done
  note "$locale: the journey took $((SECONDS - t0)) s"
}

e2e_start_xvfb
journey ru_RU.UTF-8 ,
journey C.UTF-8 .
note "ok"
