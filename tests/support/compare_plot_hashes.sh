#!/usr/bin/env bash
# Runs each given plot_hashes program (a build's own, or a wrapper that starts
# one under an emulator), checks what it says about the fixed cases, and with
# more than one program, that all of them print the same bytes.
#   compare_plot_hashes.sh PROGRAM [PROGRAM ...]
# PLOT_HASHES_TIMEOUT (seconds, default 600) bounds each run.
set -uo pipefail

[ $# -ge 1 ] || { echo "usage: $0 PROGRAM [PROGRAM ...]" >&2; exit 2; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/plot-hashes.XXXXXX")
trap 'rm -rf "$dir"' EXIT
limit=${PLOT_HASHES_TIMEOUT:-600}

# All at once: under an emulator one run takes the longest.
pids=()
i=0
for prog in "$@"; do
  i=$((i + 1))
  QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 timeout "$limit" "$prog" >"$dir/$i.out" 2>"$dir/$i.err" &
  pids+=($!)
done
failed=0
i=0
for pid in "${pids[@]}"; do
  i=$((i + 1))
  if ! wait "$pid"; then
    echo "FAIL: ${!i} ended with an error (a time-out after ${limit} s gives 124):" >&2
    tail -n 20 "$dir/$i.err" >&2
    failed=1
  fi
done
[ $failed -eq 0 ] || exit 1

# The line of a fixed case, by name.
line_of() { grep -m1 -P "^\Q$2\E\t" "$1"; }

# Field 3 is the grid window, field 4 the auto-scaled one:
# "<window> <size>:<hash> [<reports>] <labels>".
expect_field() {
  local file=$1 name=$2 field=$3 want=$4 got
  got=$(line_of "$file" "$name" | cut -f"$field")
  if [[ "$got" != $want ]]; then
    echo "FAIL: $name: expected \"$want\", got \"$got\"" >&2
    failed=1
  fi
}

check() {
  local file=$1 prog=$2
  echo "$prog: $(grep -c '' "$file") lines, seeds $(grep '^seed ' "$file" | cut -d' ' -f2 | paste -sd,)"
  # Patterns: * for the hash; \[ \] are the brackets of the reports. A press
  # first shows its window and draws, then the first paint draws again: the
  # labels of the first case come twice.
  expect_field "$file" "initial entries" 3 'grid 498x711:* \[\] *'
  expect_field "$file" "initial entries" 4 'auto 505x385:* \[\] 21|0,75|21|0,75'
  expect_field "$file" "y = x^2" 4 'auto 505x385:* \[\] 16|1,08584E-25'
  expect_field "$file" "left end 1, step 0,5" 4 'auto 505x385:* \[\] 25,75|3'
  expect_field "$file" "constant polynomial" 4 'auto 505x385:* \[Floating point division by zero.\] '
  expect_field "$file" "client height 40, constant" 4 'auto 505x40:* \[Invalid floating point operation.\] '
  expect_field "$file" "overflow of the polynomial" 4 'auto 505x385:* \[Floating point overflow.\] '
  local random failing
  random=$(grep -c '^random ' "$file")
  failing=$(grep '^random ' "$file" | grep -c -P '\t(grid|auto) \S+ \[[^]]')
  if [ "$random" -lt 200 ]; then
    echo "FAIL: $prog drew $random random cases, fewer than 200" >&2
    failed=1
  fi
  if [ "$failing" -eq 0 ] || [ "$failing" -eq "$random" ]; then
    echo "FAIL: $prog: $failing of $random random cases report an error; both kinds must be there" >&2
    failed=1
  fi
}

check "$dir/1.out" "$1"
i=1
for prog in "${@:2}"; do
  i=$((i + 1))
  if cmp -s "$dir/1.out" "$dir/$i.out"; then
    echo "$prog: the same bytes as $1"
  else
    echo "FAIL: $prog prints other lines than $1:" >&2
    diff "$dir/1.out" "$dir/$i.out" | head -n 20 >&2
    failed=1
  fi
done
exit $failed
