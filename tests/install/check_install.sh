#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that a desktop finds
# the program: the binary, its desktop entry and its icons, and that the
# entry is valid.
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR}
prefix=$(mktemp -d "${TMPDIR:-/tmp}/polyplot-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/polyplot share/applications/polyplot.desktop \
         share/icons/hicolor/scalable/apps/polyplot.svg \
         share/icons/hicolor/64x64/apps/polyplot.png \
         share/icons/hicolor/256x256/apps/polyplot.png; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
[ -x "$prefix/bin/polyplot" ] || { echo "bin/polyplot is not executable" >&2; exit 1; }
grep -qx 'Exec=polyplot' "$prefix/share/applications/polyplot.desktop" || { echo "desktop entry does not start polyplot" >&2; exit 1; }
grep -qx 'Icon=polyplot' "$prefix/share/applications/polyplot.desktop" || { echo "desktop entry names no icon" >&2; exit 1; }
# One main category, so a menu lists the program once: the validator has
# nothing to say, not even a hint.
command -v desktop-file-validate >/dev/null || { echo "desktop-file-validate is missing (desktop-file-utils)" >&2; exit 1; }
said=$(desktop-file-validate "$prefix/share/applications/polyplot.desktop" 2>&1) ||
  { echo "desktop entry is not valid: $said" >&2; exit 1; }
[ -z "$said" ] || { echo "desktop-file-validate: $said" >&2; exit 1; }
echo "installed layout ok"
