# Sourced first by the scripts that read the program over AT-SPI: runs the
# script again on a private session bus, with a runtime folder of its own
# (the accessibility bus puts its socket there, else under ~/.cache, where
# another run's end would take it away), and ends with its status.
if [ -z "${A11Y_SESSION_BUS:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "FAIL: dbus-run-session is not installed (dbus-daemon)" >&2; exit 1; }
  a11y_runtime=$(mktemp -d)
  env A11Y_SESSION_BUS=1 XDG_RUNTIME_DIR="$a11y_runtime" dbus-run-session -- bash "$0" "$@"
  a11y_status=$?
  rm -rf "$a11y_runtime"
  exit "$a11y_status"
fi
