#!/usr/bin/env bash
# The window layer's units use each other in one direction only, and nothing
# above the layer reaches its internals: every #include "platform/X" of a
# file of platform/ names a unit at or before the file's own in the order
# below, and no file outside platform/ and its tests includes an internal
# header. A unit is a source with its headers (CanvasImpl.h belongs to
# Canvas, QtBridge.h to Types, Reports.h to Dispatch, FormImpl.h to Forms).
# Of the model, the layer sees the errors, and the application unit the
# decimal separator too: what the parameters are and when they changed is
# the program's to say. The README's list of the units is this order.
set -u
root=${1:?usage: $0 source-root}
order=(Geometry Raster WindowStack WindowPlace Files Types WindowManager Canvas Dispatch Controls Forms Menus Views Dialogs Pictures Accessibility Application)
internal='QtBridge.h|CanvasImpl.h|Dispatch.h|FormImpl.h|WindowManager.h'

unit_of() {
  case $1 in
    QtBridge) echo Types ;;
    CanvasImpl) echo Canvas ;;
    Reports) echo Dispatch ;;
    FormImpl) echo Forms ;;
    *) echo "$1" ;;
  esac
}
rank_of() {
  local i
  for i in "${!order[@]}"; do
    [ "${order[$i]}" = "$1" ] && { echo "$i"; return; }
  done
  echo -1
}

bad=0
for file in "$root"/platform/*.h "$root"/platform/*.cpp; do
  base=$(basename "$file")
  own=$(unit_of "${base%.*}")
  own_rank=$(rank_of "$own")
  if [ "$own_rank" -lt 0 ]; then
    echo "platform/$base: not in the order of the units" >&2
    bad=1
    continue
  fi
  while read -r inc; do
    used=$(unit_of "${inc%.h}")
    used_rank=$(rank_of "$used")
    if [ "$used_rank" -lt 0 ] || [ "$used_rank" -gt "$own_rank" ]; then
      echo "platform/$base ($own) includes platform/$inc ($used), which comes after it" >&2
      bad=1
    fi
  done < <(sed -n 's|^#include "platform/\([^"]*\)".*|\1|p' "$file")
done

# The model: its errors anywhere in the layer, the decimal separator
# (NumericText) in Application alone.
while read -r file inc; do
  base=$(basename "$file")
  case $inc in
    Errors.h) continue ;;
    NumericText.h) [ "${base%.*}" = Application ] && continue ;;
  esac
  echo "platform/$base includes model/$inc: the layer knows the model's errors only" >&2
  bad=1
done < <(cd "$root" && grep -HE '^#include "model/' platform/*.h platform/*.cpp |
  sed -n 's|^\([^:]*\):#include "model/\([^"]*\)".*|\1 \2|p')

# The README names the units in the same order.
listed=$(sed -n '/^### The window layer/,/^#/s/^[0-9][0-9]*\. `\([A-Za-z]*\)`.*/\1/p' "$root/README.md" | tr '\n' ' ')
if [ "$listed" != "${order[*]} " ]; then
  echo "README.md lists the layer's units as: $listed; the order here: ${order[*]}" >&2
  bad=1
fi

# The coordinates and rectangles, the raster unit (pixel buffers), the
# window stack (rectangles and identities), a window's frame and place and
# the writer of files are plain code: no Qt in them either.
while read -r hit; do
  echo "$hit: Qt in a unit of plain code" >&2
  bad=1
done < <(cd "$root" && grep -nE '#include <Q' platform/Geometry.h platform/Raster.h platform/Raster.cpp platform/WindowStack.h platform/WindowStack.cpp platform/WindowPlace.h platform/WindowPlace.cpp platform/Files.h platform/Files.cpp)

# Above the layer: no internal header, no Qt.
while read -r hit; do
  echo "$hit: an internal header of the window layer" >&2
  bad=1
done < <(cd "$root" && grep -rnE "#include \"platform/($internal)\"" ui plot app bench tests --include='*.h' --include='*.cpp' | grep -v '^tests/platform/')
while read -r hit; do
  echo "$hit: Qt above the window layer" >&2
  bad=1
done < <(cd "$root" && grep -rnE '#include <Q' ui plot --include='*.h' --include='*.cpp')

# The program's words and identity are given to the layer, never written
# in it: no Cyrillic letter (comments included) and no desktop id.
while read -r hit; do
  echo "$hit: the program's own words in the window layer" >&2
  bad=1
done < <(cd "$root" && grep -nP '[\x{0400}-\x{04FF}]|io\.github\.polyplot' platform/*.h platform/*.cpp)

[ "$bad" -eq 0 ] && echo "the window layer's units use each other in one direction"
exit "$bad"
