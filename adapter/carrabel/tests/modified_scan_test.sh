#!/usr/bin/env bash
# A sync program's pass over the modified records of a handheld database during an emulated
# HotSync, driven through comhost as a ProvideX program would: one comhost reads with
# ReadNextModified and works in between, a second comhost (another adapter) deletes, rewrites
# and adds records between its reads. Every modified record comes back exactly once before
# ResetModifiedFlags, and afterwards none is left modified.
#   modified_scan_test.sh COMHOST BRASMERE
set -euo pipefail
comhost=$1 brasmere=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HORAVEL_COM_REGISTRY="$work/registry.json"
"$comhost" register "$brasmere" >/dev/null

device="$work/handheld"
mkdir -p "$device/users/7"
echo 7 > "$device/hotsync-user"
echo "Dana Whitfield" > "$device/users/7/name"
export HORAVEL_HOTSYNC_DEVICE="$device"

python3 - "$comhost" <<'PY'
import json, subprocess, sys

SEP = "\u0160"


class Adapter:
    """One clsPalmRecordAdapter in a comhost process of its own."""

    def __init__(self, comhost):
        self.host = subprocess.Popen([comhost], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True, encoding="utf-8")
        self.next_id = 0
        self.object = self.send(op="create", progid="Brasmere.clsPalmRecordAdapter")["result"]["object"]
        self.call("SetDatabaseInfo", "Hrvl", "DATA", "Visits-Hrvl", 0)

    def send(self, **request):
        self.next_id += 1
        request["id"] = self.next_id
        self.host.stdin.write(json.dumps(request) + "\n")
        self.host.stdin.flush()
        reply = json.loads(self.host.stdout.readline())
        if not reply.get("ok"):
            sys.exit(f"FAILED: {request}: {reply}")
        return reply

    def call(self, name, *args):
        reply = self.send(op="call", object=self.object, name=name, args=list(args))
        return reply.get("result"), reply.get("args")

    def get(self, name):
        return self.send(op="get", object=self.object, name=name)["result"]

    def write(self, text, unique_id=0):
        result, args = self.call("WriteRecord", text, unique_id)
        if result != 0:
            sys.exit(f"FAILED: WriteRecord {text}: {result} {self.get('gstrErrMsg')}")
        return args[1]

    def close(self):
        self.host.stdin.close()
        if self.host.wait() != 0:
            sys.exit("FAILED: comhost ended with an error")


def fail(why):
    sys.exit("FAILED: " + why)


scanner = Adapter(sys.argv[1])
other = Adapter(sys.argv[1])
if scanner.call("CreateDatabase", "S:Customer+S:Note")[0] != 0:
    fail("CreateDatabase: " + scanner.get("gstrErrMsg"))
ids = {}
for n in range(1, 9):
    ids[f"r{n}"] = scanner.write(f"r{n}{SEP}visit {n}")
if other.call("OpenDatabase")[0] != 0:
    fail("the second adapter opens the database")

# What happens after each read, by the number of records read so far: the second adapter
# removes records already read and one not read yet, rewrites one of each, adds one; the
# scanner itself rewrites what it read, reads by key and by index, and deletes.
def between(count):
    if count == 2:
        other.call("DeleteByKey", ids["r1"], "")
        scanner.write(f"r2{SEP}visit 2, seen", ids["r2"])
    elif count == 3:
        other.write(f"r2{SEP}visit 2, changed again", ids["r2"])
        other.write(f"r5{SEP}visit 5, changed", ids["r5"])
        scanner.call("ReadByKey", ids["r4"], "")
    elif count == 4:
        other.call("DeleteByKey", ids["r3"], "")
        ids["r9"] = other.write(f"r9{SEP}visit 9")
        scanner.call("ReadByIndex", 0)
    elif count == 5:
        other.call("DeleteByKey", ids["r6"], "")
        scanner.call("DeleteByKey", ids["r5"], "")
    elif count == 6:
        scanner.write(f"r7{SEP}visit 7, seen", ids["r7"])

read = []
while True:
    text = scanner.call("ReadNextModified")[0]
    if scanner.get("gintEOF"):
        if text != "":
            fail(f"text at the end: {text!r}")
        break
    if text.startswith("error:"):
        fail(f"ReadNextModified: {text} {scanner.get('gstrErrMsg')}")
    read.append(text.split(SEP)[0])
    between(len(read))
    if len(read) > 20:
        fail(f"the scan does not end: {read}")

# r1..r5 were read before they were removed or rewritten; r6 was removed before the scan got
# to it; r9 was added while it ran.
expected = ["r1", "r2", "r3", "r4", "r5", "r7", "r8", "r9"]
if read != expected:
    fail(f"modified records read {read}, expected each of {expected} once")

if scanner.call("ResetModifiedFlags", "Visits-Hrvl")[0] is not None:
    fail("ResetModifiedFlags: " + scanner.get("gstrErrMsg"))
fresh = Adapter(sys.argv[1])
fresh.call("OpenDatabase")
left = fresh.call("ReadNextModified")[0]
if left != "" or not fresh.get("gintEOF"):
    fail(f"a modified record left after the reset: {left!r}")
for adapter in (scanner, other, fresh):
    adapter.close()
PY
echo "modified scan through comhost: ok"
