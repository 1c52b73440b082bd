#!/usr/bin/env bash
# Runs scripts/screenshots into a scratch folder and checks that the seven
# pictures came out, each of its window's size.
set -euo pipefail
prog=${1:?usage: $0 path/to/polyplot}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out=$(mktemp -d "${TMPDIR:-/tmp}/polyplot-shots.XXXXXX")
trap 'rm -rf "$out"' EXIT
bash "$root/scripts/screenshots" "$prog" "$out"

expected="1-title-stage.png 512x360
2-entry-stage.png 502x299
3-control-panel-entered.png 502x299
4-grid-plot.png 498x711
5-auto-plot.png 505x385
6-help-text.png 410x317
7-help-credits.png 410x317"
got=$(cd "$out" && identify -format '%f %wx%h\n' ./*.png | sed 's|^\./||' | sort)
if [ "$got" != "$expected" ]; then
  echo "screenshots: want" >&2
  echo "$expected" >&2
  echo "got" >&2
  echo "$got" >&2
  exit 1
fi
echo "seven pictures of the expected sizes"
