#!/usr/bin/env bash
# Checks the built Debian package as a user and an archive would see it:
# lintian has nothing to say, the binary is stripped and its debug symbols
# are in the -dbgsym package, the unpacked tree has what a desktop, a
# software centre and man need, and the program starts from its desktop
# entry's Exec line under Xvfb and shows the control panel.
#
#   check_package.sh PACKAGE_DIR     (what `make package` built)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=${1:?usage: $0 PACKAGE_DIR}
shopt -s nullglob
debs=("$dir"/polyplot_*.deb)
dbgsym=("$dir"/polyplot-dbgsym_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "want one polyplot .deb in $dir, found ${#debs[@]}" >&2; exit 1; }
[ ${#dbgsym[@]} -eq 1 ] || { echo "no -dbgsym package in $dir" >&2; exit 1; }
deb=${debs[0]}
echo "checking $deb"

# Errors, warnings, pedantic, experimental and informational tags alike
# (lintian shows errors and warnings unasked), on both packages and the
# .changes that lists them. (Lintian's own note about running as root is
# not about the package.)
changes=("$dir"/polyplot_*.changes)
[ ${#changes[@]} -eq 1 ] || { echo "want one .changes in $dir, found ${#changes[@]}" >&2; exit 1; }
said=$(lintian --pedantic -E -I "${changes[0]}" 2>&1 | grep -v '^running with root privileges is not recommended!$' || true)
[ -z "$said" ] || { echo "lintian:" >&2; echo "$said" >&2; exit 1; }
echo "lintian: nothing to say"

root=$(mktemp -d "${TMPDIR:-/tmp}/polyplot-deb.XXXXXX")
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
dpkg -x "${dbgsym[0]}" "$root"
# The pictures' font is a dependency: without it they are other pixels.
dpkg-deb -f "$deb" Depends | tr ',' '\n' | grep -qx ' *fonts-liberation2' || { echo "the package does not depend on fonts-liberation2" >&2; exit 1; }
dpkg-deb -f "$deb" Recommends | grep -q 'qt6-translations-l10n' || { echo "the package does not recommend qt6-translations-l10n" >&2; exit 1; }

# Stripped, with its debug symbols found by build id in the -dbgsym package.
bin=$root/usr/bin/polyplot
if readelf -S "$bin" | grep -qE '\.debug_info|\.symtab'; then echo "usr/bin/polyplot is not stripped" >&2; exit 1; fi
id=$(readelf -n "$bin" | awk '/Build ID:/ {print $3}')
[ -n "$id" ] && [ -e "$root/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" ] ||
  { echo "no debug symbols for build id $id in the -dbgsym package" >&2; exit 1; }
echo "stripped, debug symbols in $(basename "${dbgsym[0]}")"

bash "$here/../install/check_tree.sh" "$root/usr"

# The desktop entry's Exec line, as a launcher reads it: words, the field
# codes left out. It names a program of the package; anything a shell would
# read differently is refused rather than passed to one.
entry=$root/usr/share/applications/io.github.polyplot.polyplot.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry")
if [[ $exec_line == *[\"\'\\\$\`\;\|\&\<\>\(\)]* ]]; then echo "Exec line needs quoting rules: $exec_line" >&2; exit 1; fi
read -r -a words <<<"$exec_line"
args=()
for w in "${words[@]}"; do [[ $w == %? ]] || args+=("$w"); done
[ -x "$root/usr/bin/${args[0]}" ] || { echo "Exec names ${args[0]}, which the package does not install in /usr/bin" >&2; exit 1; }

# The e2e helpers: a private Xvfb, windows found by name, screenshots. Their
# clean-up takes over the exit; the unpacked tree goes first.
source "$here/../e2e/lib.sh" "$root/usr/bin/${args[0]}"
trap 'rc=$?; rm -rf "$root"; (exit $rc); e2e_cleanup' EXIT
e2e_start_xvfb
# As a launcher starts it: by name through PATH, under a Russian locale.
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u LANGUAGE LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8 \
  PATH="$root/usr/bin:$PATH" "${args[@]}" >"$E2E_DIR/prog.log" 2>&1 &
E2E_PROG_PID=$!
panel=$(e2e_wait_window "панель управления" 30) || exit 1
e2e_wait_geometry "$panel" 0 19 1024 719 ||
  fail "control panel at $WIN_X,$WIN_Y ${WIN_W}x$WIN_H, want 0,19 1024x719"
# The title picture fills it: many colours, not a blank window.
e2e_shot panel
colours=$(convert "$E2E_DIR/panel.png" -crop 1024x600+0+80 +repage -format '%k' info:)
[ "$colours" -gt 100 ] || fail "the control panel shows $colours colours, not the title picture"
note "the unpacked package started from \"Exec=$exec_line\" and shows the control panel ($colours colours)"
