#!/usr/bin/env bash
# check_layers.sh refuses what it is there to refuse: on a copy of the tree,
# each fault below alone must make it fail with its own complaint, and the
# copy untouched must pass.
set -u
root=${1:?usage: $0 source-root}
check=$(dirname "$0")/check_layers.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

copy_tree() {
  rm -rf "$scratch/tree"
  mkdir -p "$scratch/tree"
  (cd "$root" && cp -r --parents platform ui plot app bench tests README.md "$scratch/tree/")
}

# file | line added at its top | what the complaint says
faults=(
  'platform/Dispatch.cpp|#include "model/FunctionModel.h"|includes model/FunctionModel.h'
  'platform/Canvas.cpp|#include "model/NumericText.h"|includes model/NumericText.h'
  'platform/Forms.cpp|#include "model/SoftExtended.h"|includes model/SoftExtended.h'
  'platform/Canvas.cpp|#include "platform/Forms.h"|comes after it'
  'platform/Raster.cpp|#include <QImage>|Qt in a unit of plain code'
  'platform/Files.cpp|#include <QSaveFile>|Qt in a unit of plain code'
  'ui/MainUnit.cpp|#include "platform/CanvasImpl.h"|an internal header'
  'plot/GrUnit.cpp|#include "platform/Dispatch.h"|an internal header'
  'app/main.cpp|#include "platform/FormImpl.h"|an internal header'
  'plot/CetUnit.cpp|#include <QWidget>|Qt above the window layer'
  'README.md|1. `Nothing`|README.md lists'
  'platform/Menus.cpp|// копировать|the program'"'"'s own words'
  'platform/Application.cpp|const char* kId = "io.github.polyplot.polyplot";|the program'"'"'s own words'
)

bad=0
copy_tree
if ! bash "$check" "$scratch/tree" >/dev/null 2>"$scratch/err"; then
  echo "FAIL: the untouched copy is refused:" >&2
  cat "$scratch/err" >&2
  bad=1
fi
for row in "${faults[@]}"; do
  IFS='|' read -r file line complaint <<<"$row"
  copy_tree
  if [ "$file" = README.md ]; then
    # One more unit in the README's list of the layer.
    sed -i "/^### The window layer/a $line" "$scratch/tree/$file"
  else
    sed -i "1i $line" "$scratch/tree/$file"
  fi
  if bash "$check" "$scratch/tree" >/dev/null 2>"$scratch/err"; then
    echo "FAIL: $file with $line passes" >&2
    bad=1
  elif ! grep -qF -- "$complaint" "$scratch/err"; then
    echo "FAIL: $file with $line: not the complaint '$complaint':" >&2
    cat "$scratch/err" >&2
    bad=1
  else
    echo "refused: $file with $line"
  fi
done
exit "$bad"
