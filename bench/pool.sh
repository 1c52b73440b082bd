#!/usr/bin/env bash
# The pooled pass against the one-thread pass at 10^7 points, for both plots
# (bench_dense's BM_GridPass and BM_AutoPass: threads -1, the pool as the
# program sizes it, against threads 0), with the process bound by taskset to
# 1, 2, 4, 8 and all of the CPUs it may use; with LOAD=1, each of those CPUs
# kept busy by another process meanwhile. Medians of REPS runs (5 unless
# told), the two passes interleaved at random, and their ratio: pooled time
# over one-thread time (below 1 the pool gains).
#   bench/pool.sh build
set -u
build=${1:?usage: $0 build-dir}
bench=$build/bench/bench_dense
[ -x "$bench" ] || { echo "no $bench" >&2; exit 1; }
reps=${REPS:-5}
load=${LOAD:-0}

# The CPUs this shell may run on, in order.
mapfile -t allowed < <(taskset -cp $$ | sed 's/.*: //' | tr ',' '\n' |
  awk -F- '{ if (NF == 2) for (i = $1; i <= $2; i++) print i; else print $1 }')
total=${#allowed[@]}
sizes=()
for n in 1 2 4 8; do [ "$n" -lt "$total" ] && sizes+=("$n"); done
sizes+=("$total")

busy=()
stop_load() {
  [ ${#busy[@]} -gt 0 ] && kill "${busy[@]}" 2>/dev/null
  wait "${busy[@]}" 2>/dev/null
  busy=()
}
trap stop_load EXIT

# Median real time (ms) of one benchmark in the CSV of a run.
median_of() {
  awk -F, -v want="\"$1/real_time_median\"" '$1 == want { printf "%.1f", $3 / 1000 }' "$2"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "-" }'; }

out=$(mktemp)
echo "10^7 points, median of $reps runs (ms); ratio = pooled / one thread$([ "$load" = 1 ] && echo ", every CPU of the set kept busy")"
printf '%5s %8s %9s %9s %7s %9s %9s %7s\n' cpus workers grid-1 grid-pool ratio auto-1 auto-pool ratio
for n in "${sizes[@]}"; do
  set_cpus=$(IFS=,; echo "${allowed[*]:0:$n}")
  if [ "$load" = 1 ]; then
    for cpu in "${allowed[@]:0:$n}"; do
      taskset -c "$cpu" bash -c 'while :; do :; done' &
      busy+=($!)
    done
  fi
  QT_QPA_PLATFORM=offscreen taskset -c "$set_cpus" "$bench" \
    --benchmark_filter='^BM_(Grid|Auto)Pass/points:10000000/threads:(0|-1)/' \
    --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_format=csv >"$out" 2>/dev/null
  stop_load
  workers=$(QT_QPA_PLATFORM=offscreen taskset -c "$set_cpus" "$bench" --benchmark_filter=none 2>/dev/null |
    sed -n 's/^worker threads: \([0-9]*\).*/\1/p')
  g1=$(median_of BM_GridPass/points:10000000/threads:0 "$out")
  gp=$(median_of BM_GridPass/points:10000000/threads:-1 "$out")
  a1=$(median_of BM_AutoPass/points:10000000/threads:0 "$out")
  ap=$(median_of BM_AutoPass/points:10000000/threads:-1 "$out")
  printf '%5s %8s %9s %9s %7s %9s %9s %7s\n' "$n" "$workers" "$g1" "$gp" "$(ratio "$gp" "$g1")" \
    "$a1" "$ap" "$(ratio "$ap" "$a1")"
done
rm -f "$out"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
