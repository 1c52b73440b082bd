#!/usr/bin/env bash
# Start-up under real window managers: the time from the start of a program
# to its main window mapped (viewable), for a minimal Qt program with a menu
# bar (bench_minimal_menu) and for polyplot's control panel, under openbox,
# fluxbox and jwm on a private Xvfb; medians of RUNS starts (20 unless
# told), and the ratios. With a second program (an older polyplot) it is
# measured beside the first.
#   bench/startup.sh build [other-polyplot]
set -u
# On a session bus of its own, as a desktop has one: without one, every Qt
# program's first accessibility call forks dbus-launch and waits for it
# (about 20 ms here), which is not what a user's start-up costs.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- bash "$0" "$@"
fi
build=${1:?usage: $0 build-dir [other-polyplot]}
other=${2:-}
runs=${RUNS:-20}
minimal=$build/bench/bench_minimal_menu
prog=$build/polyplot
for f in "$minimal" "$prog"; do [ -x "$f" ] || { echo "no $f" >&2; exit 1; }; done
work=$(mktemp -d)
xvfb="" wm=""
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && sleep 0.2 && kill -KILL "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Milliseconds from the start of "$2..." to a viewable window named $1.
time_to_map() {
  local name=$1 start end pid
  shift
  start=$(now_ms)
  LC_ALL=ru_RU.UTF-8 "$@" >/dev/null 2>&1 &
  pid=$!
  local deadline=$((start + 20000))
  until xwininfo -name "$name" 2>/dev/null | grep -q IsViewable; do
    [ "$(now_ms)" -lt "$deadline" ] || { kill "$pid"; echo 99999; return; }
  done
  end=$(now_ms)
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  echo $((end - start))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# The programs start in turn, RUNS times each, so that a change in the
# machine's load in the meantime falls on all of them alike.
measure_all() {
  local manager=$1 i
  for i in $(seq "$runs"); do
    time_to_map "minimal menu" "$minimal" >>"$work/$manager.minimal"
    time_to_map "панель управления" "$prog" >>"$work/$manager.polyplot"
    [ -n "$other" ] && time_to_map "панель управления" "$other" >>"$work/$manager.other"
  done
  result[$manager,minimal]=$(median <"$work/$manager.minimal")
  result[$manager,polyplot]=$(median <"$work/$manager.polyplot")
  [ -n "$other" ] && result[$manager,other]=$(median <"$work/$manager.other")
  return 0
}

declare -A result
for manager in openbox fluxbox jwm; do
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  until [ -s "$work/display" ]; do sleep 0.05; done
  export DISPLAY=":$(head -n1 "$work/display")"
  mkdir -p "$work/home-$manager"
  HOME="$work/home-$manager" "$manager" >/dev/null 2>&1 &
  wm=$!
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do sleep 0.05; done
  sleep 1
  measure_all "$manager"
  kill "$wm"; sleep 0.2; kill -KILL "$wm" 2>/dev/null; wait "$wm" 2>/dev/null; wm=""
  kill "$xvfb"; wait "$xvfb" 2>/dev/null; xvfb=""
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "start to the main window mapped, median of $runs starts (ms)"
printf '%-8s %8s %9s %7s' manager minimal polyplot ratio
[ -n "$other" ] && printf ' %9s %7s' other ratio
echo
for manager in openbox fluxbox jwm; do
  m=${result[$manager,minimal]} p=${result[$manager,polyplot]}
  printf '%-8s %8s %9s %7s' "$manager" "$m" "$p" "$(ratio "$p" "$m")"
  [ -n "$other" ] && printf ' %9s %7s' "${result[$manager,other]}" "$(ratio "${result[$manager,other]}" "$m")"
  echo
done
echo "polyplot fluxbox / jwm: $(ratio "${result[fluxbox,polyplot]}" "${result[jwm,polyplot]}")"
[ -n "$other" ] && echo "other fluxbox / jwm: $(ratio "${result[fluxbox,other]}" "${result[jwm,other]}")"
exit 0
