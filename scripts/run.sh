#!/usr/bin/env bash
# Sets up, builds and starts the desktop program on a demo data folder (build/demo-data, written
# once through the record store: two companies with customers, projects, activities and a few
# weeks of entries). Without a display the program runs under Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target horavel horavel_demo_data

demo="$root/build/demo-data"
# The demo folder is kept between runs, so entries made or deleted in it stay as they are.
if [ ! -e "$demo/Company-Hrvl.pdb" ]; then
  "$root/build/app/horavel_demo_data" "$demo"
fi
export HORAVEL_HOME="$demo"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display; starting horavel under Xvfb"
  exec xvfb-run -a "$root/build/app/horavel"
fi
exec "$root/build/app/horavel"
