#!/usr/bin/env bash
# Sets up, builds what the package installs, and makes the Debian package
# build/package/horavel-rezevi_VERSION_ARCH.deb (dependencies worked out from the binaries).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
# The package needs only the installed programs built, not every test and benchmark.
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$root/build" -j "$(nproc)" \
  --target horavel horavel-db comhost Pellatonlib Brasmere horavel_package_docs
rm -rf "$root/build/package"
(cd "$root/build" && cpack -G DEB >/dev/null)
ls "$root"/build/package/horavel-rezevi_*.deb
