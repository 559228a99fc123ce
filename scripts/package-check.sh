#!/usr/bin/env bash
# Builds the Debian package from a finished build and checks it as a user's system would see
# it: its files and dependencies, the menu entry, the metainfo and lintian; then unpacks it
# into a temporary root and runs what it holds there: the programs answer --help and --version,
# horavel starts on the offscreen platform with a fresh HOME and makes its data folder under
# the XDG path, and comhost loads the unpacked Pellatonlib.
#
#   scripts/package-check.sh [BUILD_DIR]        (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT

fail() { echo "package-check: $*" >&2; exit 1; }
step() { echo "package-check: $*"; }

step "building the package"
rm -rf "$build/package"
(cd "$build" && cpack -G DEB --config CPackConfig.cmake >"$work/cpack.log") ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$build"/package/horavel-rezevi_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package in $build/package"
deb=${debs[0]}

step "$(basename "$deb"): its files"
dpkg-deb --contents "$deb" | tee "$work/contents" | awk '{print "  " $NF}'
for file in usr/bin/horavel usr/bin/horavel-db usr/bin/comhost \
  "usr/lib/*/horavel-rezevi/Pellatonlib.so" "usr/lib/*/horavel-rezevi/Brasmere.so" \
  usr/share/applications/horavel.desktop usr/share/icons/hicolor/scalable/apps/horavel.svg \
  usr/share/metainfo/org.horavel.Rezevi.metainfo.xml \
  usr/share/man/man1/horavel.1.gz usr/share/man/man1/horavel-db.1.gz \
  usr/share/man/man1/comhost.1.gz usr/share/doc/horavel-rezevi/copyright; do
  grep -q " \./${file//\*/[^/]*}\$" "$work/contents" || fail "the package lacks /$file"
done
depends=$(dpkg-deb --field "$deb" Depends)
echo "  Depends: $depends"
for library in libqt6widgets6 libc6 libstdc++6; do
  [[ $depends == *"$library"* ]] || fail "the dependencies worked out from the binaries lack $library"
done

step "unpacking into $work/root"
dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/horavel.desktop"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.horavel.Rezevi.metainfo.xml"
# The icon draws, at the menu's size.
rsvg-convert -w 48 -h 48 -o "$work/icon.png" \
  "$work/root/usr/share/icons/hicolor/scalable/apps/horavel.svg"

step "lintian"
# Errors fail the check; warnings are shown.
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"

step "--help and --version"
bin="$work/root/usr/bin"
for program in horavel horavel-db comhost; do
  "$bin/$program" --help | grep -q "usage: $program" || fail "$program --help"
  [[ $("$bin/$program" --version) == "$program "[0-9]* ]] || fail "$program --version"
done

step "starting the unpacked horavel"
# An installed program's folder is not the user's to write; read-only bits say so even to root.
chmod -R a-w "$work/root"
home="$work/home"
mkdir "$home"
data="$home/.local/share/horavel-rezevi"
env -u HORAVEL_HOME -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen \
  "$bin/horavel" >"$work/horavel.log" 2>&1 &
pid=$!
for _ in $(seq 1 100); do
  [ -e "$data/HVRezevi.txt" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
[ -e "$data/HVRezevi.txt" ] || { cat "$work/horavel.log" >&2; fail "no lock file in $data"; }
[ "$(stat -c %a "$data")" = 700 ] || fail "$data is not the user's alone"
sleep 1  # the first window and the first-run message come up
kill -0 "$pid" 2>/dev/null || { cat "$work/horavel.log" >&2; fail "horavel ended by itself"; }
kill -TERM "$pid"
status=0
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
if kill -0 "$pid" 2>/dev/null; then
  kill -KILL "$pid"
  fail "horavel did not end on SIGTERM"
fi
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { cat "$work/horavel.log" >&2; fail "horavel ended with status $status"; }
ls -A "$data" | sed 's/^/  data folder: /'
[ ! -e "$bin/HVRezevi.txt" ] || fail "horavel wrote beside itself"

step "the unpacked comhost loads the unpacked Pellatonlib"
export HORAVEL_COM_REGISTRY="$work/registry.json"
"$bin/comhost" register "$work"/root/usr/lib/*/horavel-rezevi/Pellatonlib.so
reply=$(printf '%s\n' \
  '{"id":1,"op":"create","progid":"Pellatonlib.clsPalmDatabase"}' \
  '{"id":2,"op":"get","object":1,"name":"gbytPvxDelimiter"}' | "$bin/comhost")
echo "$reply" | sed 's/^/  /'
grep -q '"id":1,"ok":true' <<<"$reply" || fail "comhost did not create the object"
grep -q '"id":2,"ok":true' <<<"$reply" || fail "the object did not answer"
step "passed"
