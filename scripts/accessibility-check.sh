#!/usr/bin/env bash
# Starts the desktop program on the demo data under Xvfb with an accessibility bus, and reads
# its main window there with a real AT-SPI client (scripts/atspi_tree.py), as a screen reader
# would. A manual check: it needs a build with the demo's programs (scripts/run.sh makes one).
#
#   scripts/accessibility-check.sh [BUILD_DIR] [--dump]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
shift || true
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

eval "$("$root/scripts/lay-out-demo.sh" "$build" "$work/demo")"
"$build/app/horavel_demo_entries" "$HORAVEL_HOME" "$root/platform/pvxclient/demo/entries.tsv" >/dev/null

inside() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  local bus=$!
  sleep 1
  # Qt speaks to the accessibility bus only when asked or when a screen reader is on.
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$1/app/horavel" &
  local program=$!
  local status=0
  /usr/bin/python3 "$2/scripts/atspi_tree.py" "${@:3}" || status=$?
  kill -TERM "$program"
  wait "$program" || true
  kill "$bus" 2>/dev/null || true
  return "$status"
}
export -f inside
xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- bash -c 'inside "$@"' _ "$build" "$root" "$@"
