#!/usr/bin/env bash
# velbra-file dump and load against mdb_dump and mdb_load (Debian lmdb-utils)
# on the same keyed file: N records (default 1,000,000) of 128 bytes, a
# 10-byte key and tagged fields (a string, a number, an integer). Every
# figure is the CPU time (user + system) of the command, measured in the
# same run; a ratio below 1 means velbra-file is faster. Our text decodes
# every field, theirs prints the raw bytes. Skips (exit 0) when mdb_dump or
# mdb_load is not installed.
#   usage: bench/velbra_file_bench.sh BUILD_DIR [N]
set -euo pipefail
build=${1:?usage: velbra_file_bench.sh BUILD_DIR [N]}
n=${2:-1000000}
tool=$(cd "$build" && pwd)/tools/velbra-file/velbra-file
if ! command -v mdb_dump >/dev/null || ! command -v mdb_load >/dev/null; then
    echo "velbra-file bench: skipped (mdb_dump/mdb_load not installed: apt-get install lmdb-utils)"
    exit 0
fi
[ -x "$tool" ] || { echo "velbra-file bench: $tool not built" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export b_tasktable="$work/.tasks"

# cpu_io IN OUT COMMAND...: runs it with standard input and output files and
# prints its user + system seconds (bash's own timer: no extra package).
cpu_io() {
    local in=$1 out=$2 TIMEFORMAT='%U %S'
    shift 2
    { time "$@" <"$in" >"$out" 2>/dev/null; } 2>"$work/t"
    awk '{ printf "%.2f", $1 + $2 }' "$work/t"
}

# 128-byte records: "K" + 9 digits as the key; a 100-byte string, a BCD
# number and a 32-bit integer (2 + 100 + 9 + 5 = 116 bytes of fields).
awk -v n="$n" 'BEGIN {
    print "velbra-file 1 keyed size=128 keylen=10"
    pad = sprintf("%090d", 0)
    for (i = 1; i <= n; i++)
        printf "\"K%09d\" \"%s%010d\" d:%d.25 l:%d\n", i, pad, i, i, i
}' >seed.txt
"$tool" load seed.dat <seed.txt

t_dump=$(cpu_io /dev/null ours.txt "$tool" dump seed.dat)
t_mdb_dump=$(cpu_io /dev/null theirs.txt mdb_dump -n -s records seed.dat)
t_load=$(cpu_io ours.txt /dev/null "$tool" load ours.dat)
t_mdb_load=$(cpu_io theirs.txt /dev/null mdb_load -n -s records theirs.dat)
cmp -s ours.txt <("$tool" dump ours.dat) || { echo "velbra-file bench: the loaded file dumps differently" >&2; exit 1; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
echo "velbra-file bench: $n records of 128 bytes (CPU seconds; the machine may be busy)"
printf '  dump  velbra-file %6s  mdb_dump %6s  ratio %s\n' "$t_dump" "$t_mdb_dump" "$(ratio "$t_dump" "$t_mdb_dump")"
printf '  load  velbra-file %6s  mdb_load %6s  ratio %s\n' "$t_load" "$t_mdb_load" "$(ratio "$t_load" "$t_mdb_load")"
