#!/usr/bin/env bash
# Lays out a demo installation from a build: a MAS installation folder whose ProvideX client is
# the sync-program stand-in, a data folder with mas90.ini pointing at it, and a component
# registry with Pellatonlib registered. Then runs one synchronisation so the data folder holds
# the demo companies. Prints the variables to export for the desktop program.
#
#   scripts/lay-out-demo.sh BUILD_DIR DEMO_DIR [--no-sync]
# With --no-sync the data folder is left empty, for the desktop program's own first Sync.
# PVXWIN32, COMHOST and PELLATONLIB name the built programs when they are not where a build of
# this tree puts them.
set -euo pipefail
build=$(cd "$1" && pwd)
mkdir -p "$2"
demo=$(cd "$2" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
pvxwin32=${PVXWIN32:-$build/platform/pvxclient/pvxwin32}
comhost=${COMHOST:-$build/platform/com/host/comhost}
pellatonlib=${PELLATONLIB:-$build/adapter/pellaton/Pellatonlib.so}

mas="$demo/MAS 90"
data="$demo/Time Entry"
export HORAVEL_COM_REGISTRY="$demo/com-registry.json"

mkdir -p "$mas/soa" "$mas/Home" "$mas/launcher" "$mas/qr" "$mas/dorivo" "$data"
: > "$mas/soa/startup.m4p"
: > "$mas/qr/qr_startup.m4p"
printf '[Active Server]\r\nDEMOSERVER;10000;\r\n' > "$mas/launcher/sota.ini"
cp "$pvxwin32" "$mas/Home/pvxwin32.exe"
cp "$root/platform/pvxclient/demo/reference.json" "$mas/dorivo/reference.json"

args="\"$mas/launcher/sota.ini\" \"$mas/qr/qr_startup.m4p\" -ARG RUN_DIRECT UION * DORIVO"
printf '%s\r\n%s\r\n' "$mas" "$args" > "$data/mas90.ini"

"$comhost" register "$pellatonlib" 2>/dev/null

# The first synchronisation, exactly as the desktop program would start it.
[ "${3:-}" = "--no-sync" ] || (cd "$mas/Home" && ./pvxwin32.exe -hd "$mas/launcher/sota.ini" "$mas/qr/qr_startup.m4p" \
    -ARG RUN_DIRECT UION '*' DORIVO "${data// /*}") >/dev/null

echo "export HORAVEL_HOME=\"$data\" HORAVEL_COM_REGISTRY=\"$HORAVEL_COM_REGISTRY\""
