#!/usr/bin/env bash
# Sets up, builds and starts the desktop program on a demo installation (build/demo): a MAS
# folder whose ProvideX client is the sync-program stand-in, and a data folder filled by a
# first synchronisation with two companies, plus a few weeks of entries. Sync in the program
# uploads the entries to "build/demo/MAS 90/dorivo/uploaded-entries.txt" and downloads the
# reference data again. Without a display the program runs under Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$(nproc)" \
  --target horavel horavel_demo_entries pvxwin32 comhost Pellatonlib

demo="$root/build/demo"
data="$demo/Time Entry"
# The demo is kept between runs, so entries made or deleted in it stay as they are.
if [ ! -e "$data/Company-Hrvl.pdb" ]; then
  eval "$("$root/scripts/lay-out-demo.sh" "$root/build" "$demo")"
  "$root/build/app/horavel_demo_entries" "$data" "$root/platform/pvxclient/demo/entries.tsv"
fi
export HORAVEL_HOME="$data" HORAVEL_COM_REGISTRY="$demo/com-registry.json"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display; starting horavel under Xvfb"
  exec xvfb-run -a "$root/build/app/horavel"
fi
exec "$root/build/app/horavel"
