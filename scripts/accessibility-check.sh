#!/usr/bin/env bash
# Starts the desktop program on the demo data under Xvfb with an accessibility bus, and reads
# its main window there with a real AT-SPI client (scripts/atspi_tree.py), as a screen reader
# would. A manual check: it needs a build with the demo's programs (scripts/run.sh makes one).
#
#   scripts/accessibility-check.sh [BUILD_DIR] [--dump]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" = --inside ]; then
  # Inside the X server and the session bus: the accessibility bus, the program, the client.
  build=$2
  shift 2
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  bus=$!
  sleep 1
  # Qt speaks to the accessibility bus when a screen reader is on, or when asked to.
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$build/app/horavel" &
  program=$!
  status=0
  /usr/bin/python3 "$root/scripts/atspi_tree.py" "$@" || status=$?
  kill -TERM "$program"
  wait "$program" || true
  kill "$bus" 2>/dev/null || true
  exit "$status"
fi

build=$(cd "${1:-$root/build}" && pwd)
shift || true
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
eval "$("$root/scripts/lay-out-demo.sh" "$build" "$work/demo")"
"$build/app/horavel_demo_entries" "$HORAVEL_HOME" "$root/platform/pvxclient/demo/entries.tsv" \
  >/dev/null
xvfb-run -a -s "-screen 0 1280x800x24" \
  dbus-run-session -- "$root/scripts/accessibility-check.sh" --inside "$build" "$@"
