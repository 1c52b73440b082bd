#!/usr/bin/env bash
# Checks an installed tree (a `cmake --install` prefix, or usr/ of the
# unpacked package): what a desktop, a software centre and man need.
#
#   check_tree.sh PREFIX
set -euo pipefail
prefix=${1:?usage: $0 PREFIX}
id=io.github.polyplot.polyplot
entry=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
mime=$prefix/share/mime/packages/$id.xml
files=(bin/polyplot "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"
       "share/mime/packages/$id.xml" share/icons/hicolor/scalable/apps/polyplot.svg)
for size in 16 22 24 32 48 64 128 256; do
  files+=("share/icons/hicolor/${size}x${size}/apps/polyplot.png")
done
for f in "${files[@]}"; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
for size in 16 22 24 32 48 64 128 256; do
  got=$(identify -format '%m %wx%h' "$prefix/share/icons/hicolor/${size}x${size}/apps/polyplot.png")
  [ "$got" = "PNG ${size}x${size}" ] || { echo "the ${size}x${size} icon is $got" >&2; exit 1; }
done
[ -x "$prefix/bin/polyplot" ] || { echo "bin/polyplot is not executable" >&2; exit 1; }
grep -qx 'Exec=polyplot %f' "$entry" || { echo "desktop entry does not start polyplot with a file" >&2; exit 1; }
# The parameter files' type: named by the entry, globbed and recognised by
# the first line in a database compiled from the installed file alone.
type=application/x-polyplot-params
grep -qx "MimeType=$type;" "$entry" || { echo "desktop entry does not name $type" >&2; exit 1; }
command -v update-mime-database >/dev/null || { echo "update-mime-database is missing (shared-mime-info)" >&2; exit 1; }
data=$(mktemp -d "${TMPDIR:-/tmp}/polyplot-mime.XXXXXX")
mimedb=$data/mime
mkdir -p "$mimedb/packages"
cp "$mime" "$mimedb/packages/"
said=$(XDG_DATA_HOME=$data XDG_DATA_DIRS=$data update-mime-database "$mimedb" 2>&1) ||
  { rm -rf "$data"; echo "update-mime-database: $said" >&2; exit 1; }
globs=$(cat "$mimedb/globs2")
known=$(cat "$mimedb/types")
magic=$(grep -ac "polyplot parameters " "$mimedb/magic" || true)
rm -rf "$data"
[ -z "$said" ] || { echo "update-mime-database: $said" >&2; exit 1; }
grep -qx "[0-9]*:$type:\*\.polyplot" <<<"$globs" || { echo "no glob *.polyplot for $type: $globs" >&2; exit 1; }
grep -qx "$type" <<<"$known" || { echo "$type is not in the compiled database" >&2; exit 1; }
[ "$magic" -ge 1 ] || { echo "the first line does not recognise $type" >&2; exit 1; }
grep -qx 'Icon=polyplot' "$entry" || { echo "desktop entry names no icon" >&2; exit 1; }
# One main category, so a menu lists the program once: the validator has
# nothing to say, not even a hint.
command -v desktop-file-validate >/dev/null || { echo "desktop-file-validate is missing (desktop-file-utils)" >&2; exit 1; }
said=$(desktop-file-validate "$entry" 2>&1) ||
  { echo "desktop entry is not valid: $said" >&2; exit 1; }
[ -z "$said" ] || { echo "desktop-file-validate: $said" >&2; exit 1; }
# The metainfo launches the entry installed beside it.
command -v appstreamcli >/dev/null || { echo "appstreamcli is missing (appstream)" >&2; exit 1; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  { echo "the metainfo does not launch $id.desktop" >&2; exit 1; }
grep -q "<mediatype>$type</mediatype>" "$metainfo" || { echo "the metainfo does not provide $type" >&2; exit 1; }
said=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) ||
  { echo "appstreamcli: $said" >&2; exit 1; }
# The manual in English and in Russian, read by man as a user reads it
# (plain or compressed, as a package ships it).
for page in share/man/man1/polyplot.1 share/man/ru/man1/polyplot.1; do
  f=$prefix/$page
  [ -e "$f" ] || f=$f.gz
  [ -e "$f" ] || { echo "not installed: $page" >&2; exit 1; }
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$f" 2>&1) ||
    { echo "man cannot read $page: $text" >&2; exit 1; }
  grep -q 'QT_QPA_PLATFORM' <<<"$text" || { echo "$page does not describe QT_QPA_PLATFORM" >&2; exit 1; }
  # Every option of the program's --help.
  for option in -h --help --version --export --plot --size --scale --left --right --step \
                --a --b --c --a3 --a4 -platform -display -style; do
    grep -qE -- "(^|[[:space:]])$option([[:space:],.]|$)" <<<"$text" ||
      { echo "$page does not describe $option" >&2; exit 1; }
  done
  if grep -qiE '^(warning|error)|troff:' <<<"$text"; then echo "man on $page: $text" >&2; exit 1; fi
done
grep -q 'ОКРУЖЕНИЕ' <<<"$(LC_ALL=C.UTF-8 man -l "$prefix/share/man/ru/man1/polyplot.1"* 2>/dev/null)" ||
  { echo "the Russian manual is not Russian" >&2; exit 1; }
echo "installed layout ok"
