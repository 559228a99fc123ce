#!/usr/bin/env bash
# The sync-program stand-in from a shell: the demo layout's first run fills an empty data
# folder; entries written in between go up with a second run on code "0" and leave the entries
# database empty; code "3" changes nothing.
#   standin_test.sh ROOT HORAVEL_DB PVXWIN32 COMHOST PELLATONLIB
set -euo pipefail
root=$1 db=$2
export PVXWIN32=$3 COMHOST=$4 PELLATONLIB=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

eval "$("$root/scripts/lay-out-demo.sh" "$work" "$work/demo")"
data=$HORAVEL_HOME
mas="$work/demo/MAS 90"

count() { "$db" dump "$data/$1.pdb" | wc -l; }
[ "$(count Company-Hrvl)" -eq 2 ] || fail "company list"
[ "$(count ABCCustomers-Hrvl)" -eq 40 ] || fail "ABC customers"
[ "$(count XYZProjects-Hrvl)" -eq 76 ] || fail "XYZ projects"
"$db" dump "$data/ABCCustomers-Hrvl.pdb" | head -1 | grep -q $'01EVER00       \t01EVER00\tEvergreen Hardware' \
  || fail "customer key is the number padded to 15"
"$db" check "$data/ABCOptions-Hrvl.pdb" >/dev/null || fail "options database unsound"

# Entries written between two synchronisations, as the desktop program stores them.
"$db" create "$data/ABCEntries-Hrvl.pdb" DATA Hrvl "Customer_Number String, Project_Number String, Activity_Number String, Date Date, Billing_Status String, Mgmt_Approval String, Sec_Approval String, On_Hold String, Billing_Option String, Multiplier_Number String, Rate_Overridden String, Reimburse String, Hours Currency, Rate Currency, Amount Currency, Multiplier_Factor Currency, Exp_Markup_Percent Currency, Exp_Markup_Amount Currency, Description String,"
printf '%s\n' \
  $'01EVER00\tP1000\t100\t12/1/2026\t1\t\t\tN\t1\t01\tN\tN\t2.5\t125\t312.5\t1\t0\t0\tKick-off meeting' \
  $'02MAPL01\tP1007\t500\t12/2/2026\t1\t\t\tN\t0\t\tN\tY\t42\t0.67\t28.14\t0\t0\t0\tMileage to site' \
  | "$db" load "$data/ABCEntries-Hrvl.pdb" >/dev/null

sync() {
  (cd "$mas/Home" && ./pvxwin32.exe -hd "$mas/launcher/sota.ini" "$mas/qr/qr_startup.m4p" \
     -ARG RUN_DIRECT UION '*' DORIVO "${data// /*}")
}
sync >/dev/null
upload="$mas/dorivo/uploaded-entries.txt"
[ "$(wc -l < "$upload")" -eq 2 ] || fail "two entries uploaded"
grep -q $'^ABC\t01EVER00\tP1000\t100\t12/1/2026\t1\t\t\tN\t1\t01\tN\tN\t2.5\t125\t312.5\t1\t0\t0\tKick-off meeting$' "$upload" \
  || fail "uploaded entry text"
[ "$(count ABCEntries-Hrvl)" -eq 0 ] || fail "entries database emptied"
[ "$(count ABCCustomers-Hrvl)" -eq 40 ] || fail "reference data downloaded again"

# Code "3": nothing moves for that company. The option goes in through the adapter, as the
# desktop program's sync-option window leaves it.
"$db" create "$data/XYZEntries-Hrvl.pdb" DATA Hrvl "Customer_Number String, Description String,"
printf 'x\tkept\n' | "$db" load "$data/XYZEntries-Hrvl.pdb" >/dev/null
options=$("$db" dump "$data/XYZOptions-Hrvl.pdb" | head -1 | cut -f3-)
replies=$(python3 - "$data/XYZOptions-Hrvl" "$options" <<'PY' | "$COMHOST"
import json, sys
path, fields = sys.argv[1], sys.argv[2].split("\t")
fields[13] = "3"
for r in [
    {"op": "create", "progid": "Pellatonlib.clsPalmDatabase"},
    {"op": "put", "object": 1, "name": "gStrDatabaseName", "value": path},
    {"op": "call", "object": 1, "name": "OpenDatabase", "args": []},
    {"op": "call", "object": 1, "name": "DeleteByIndex", "args": [0]},
    {"op": "call", "object": 1, "name": "WriteRecord", "args": ["\u0160".join(fields), 0]},
    {"op": "call", "object": 1, "name": "CloseDatabase", "args": []},
]:
    print(json.dumps(dict(id=1, **r)))
PY
)
[ "$(grep -c '"ok":true' <<<"$replies")" -eq 6 ] || fail "options written through comhost: $replies"
before=$(cd "$data" && md5sum XYZ*.pdb)
sync | grep -q '^XYZ: option 3$' || fail "XYZ reported as option 3"
[ "$(cd "$data" && md5sum XYZ*.pdb)" = "$before" ] || fail "option 3 changed XYZ's databases"
[ "$(wc -l < "$upload")" -eq 2 ] || fail "nothing more uploaded"
echo "stand-in: ok"
