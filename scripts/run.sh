#!/usr/bin/env bash
# Sets up, builds and starts the desktop program on a demo data folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$(nproc)"

if [ ! -x "$root/build/app/horavel" ]; then
  echo "run: the desktop program is not built yet; this command will start it once it exists."
  exit 0
fi
exec "$root/build/app/horavel"
