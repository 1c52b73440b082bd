#!/usr/bin/env bash
# The export as a script runs it, whole processes timed:
#  - what an export of 10^7 points adds over the initial one, against one
#    pass of bench_dense (BM_GridPass, BM_AutoPass at 10^7 points, the pool
#    as the program sizes it) on the same CPUs: one CPU (CPU=N, else the
#    first this shell may use) and all of them;
#  - the initial plot's export against gnuplot's PNG of the same size and
#    the same 8001 points (its png terminal, libgd, and pngcairo), start-up
#    included: gnuplot's time over polyplot's (above 1 polyplot is the
#    faster). Without gnuplot (apt-get install gnuplot-nox) this part is left
#    out.
# Medians of RUNS runs (20 unless told), the programs taking turns; with
# LOAD=1, every CPU of the set kept busy by another process meanwhile.
#   bench/export.sh build
set -u
build=${1:?usage: $0 build-dir}
prog=$build/polyplot
bench=$build/bench/bench_dense
for f in "$prog" "$bench"; do [ -x "$f" ] || { echo "no $f" >&2; exit 1; }; done
runs=${RUNS:-20}
load=${LOAD:-0}
all=$(taskset -cp $$ | sed 's/.*: //')
one=${CPU:-${all%%[-,]*}}
work=$(mktemp -d)
busy=()
# Every CPU of the list $1 (as taskset takes it) busy until stop_load.
start_load() {
  [ "$load" = 1 ] || return 0
  local cpu
  for cpu in $(echo "$1" | tr ',' '\n' | awk -F- '{ if (NF == 2) for (i = $1; i <= $2; i++) print i; else print $1 }'); do
    taskset -c "$cpu" bash -c 'while :; do :; done' &
    busy+=($!)
  done
}
stop_load() {
  [ ${#busy[@]} -gt 0 ] && kill "${busy[@]}" 2>/dev/null
  wait "${busy[@]}" 2>/dev/null
  busy=()
}
trap 'stop_load; rm -rf "$work"' EXIT
# As in a desktop session: without a runtime folder Qt warns on stderr.
export XDG_RUNTIME_DIR=$work LC_ALL=C.UTF-8

# Milliseconds of one run of "$@", output dropped; a failed run stops all.
time_ms() {
  local t0=$EPOCHREALTIME t1
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  t1=$EPOCHREALTIME
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f\n", (b - a) * 1000 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a - b }'; }

busy_note=$([ "$load" = 1 ] && echo ", every CPU of the set kept busy")
dense=(--left -4 --right 4 --step 8e-7)
echo "an export of 10^7 points, what it adds over the initial one, against one pass (ms, medians of $runs$busy_note)"
printf '%-9s %-5s %8s %8s %8s %8s %7s\n' cpus plot initial dense added pass ratio
for cpus in "$one" "$all"; do
  start_load "$cpus"
  for plot in grid auto; do
    : >"$work/small" && : >"$work/dense"
    for _ in $(seq "$runs"); do
      time_ms taskset -c "$cpus" "$prog" --export "$work/s.png" --plot "$plot" >>"$work/small"
      time_ms taskset -c "$cpus" "$prog" --export "$work/d.png" --plot "$plot" "${dense[@]}" >>"$work/dense"
    done
    name=$([ "$plot" = grid ] && echo BM_GridPass || echo BM_AutoPass)
    pass=$(QT_QPA_PLATFORM=offscreen taskset -c "$cpus" "$bench" \
      --benchmark_filter="^$name/points:10000000/threads:-1/" --benchmark_repetitions=5 \
      --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
      awk -F, -v want="\"$name/points:10000000/threads:-1/real_time_median\"" '$1 == want { printf "%.1f", $3 / 1000 }')
    s=$(median <"$work/small") d=$(median <"$work/dense")
    added=$(minus "$d" "$s")
    printf '%-9s %-5s %8s %8s %8s %8s %7s\n' "$cpus" "$plot" "$s" "$d" "$added" "$pass" "$(ratio "$added" "$pass")"
  done
  stop_load
done

if ! command -v gnuplot >/dev/null; then
  echo "gnuplot is not installed (apt-get install gnuplot-nox): no comparison with it"
  exit 0
fi
# The initial grid plot: y = x^2 + x + 1 over [-4, 4] by 0.001 in a 498x711
# picture, with a grid; the auto-scaled one 505x385.
for term in png pngcairo; do
  printf '%s\n' "set terminal $term size 498,711" "set output \"$work/g.png\"" "set samples 8001" \
    "set xrange [-4:4]" "set grid" "plot x**2 + x + 1 notitle" >"$work/grid-$term.gp"
  sed -e 's/498,711/505,385/' -e '/^set grid$/d' "$work/grid-$term.gp" >"$work/auto-$term.gp"
done
echo
echo "the initial plot's export against gnuplot's PNG of the same size (ms, medians of $runs, start-up included$busy_note)"
printf '%-9s %-5s %9s %9s %7s %9s %7s\n' cpus plot polyplot gd-png ratio pngcairo ratio
for cpus in "$one" "$all"; do
  start_load "$cpus"
  for plot in grid auto; do
    : >"$work/p" && : >"$work/gd" && : >"$work/cairo"
    for _ in $(seq "$runs"); do
      time_ms taskset -c "$cpus" "$prog" --export "$work/s.png" --plot "$plot" >>"$work/p"
      time_ms taskset -c "$cpus" gnuplot "$work/$plot-png.gp" >>"$work/gd"
      time_ms taskset -c "$cpus" gnuplot "$work/$plot-pngcairo.gp" >>"$work/cairo"
    done
    p=$(median <"$work/p") gd=$(median <"$work/gd") cairo=$(median <"$work/cairo")
    printf '%-9s %-5s %9s %9s %7s %9s %7s\n' "$cpus" "$plot" "$p" "$gd" "$(ratio "$gd" "$p")" "$cairo" \
      "$(ratio "$cairo" "$p")"
  done
  stop_load
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
