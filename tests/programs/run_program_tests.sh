#!/usr/bin/env bash
# Runs the program tests: every <name>.case beside this script is a bash
# snippet that starts compiled test programs and checks what they print and
# their exit codes with the functions below. Each case runs in a fresh
# temporary directory ($WORK) with its own process table and its own
# directory of shared-memory objects.
#   usage: run_program_tests.sh BIN_DIR SRC_DIR FLAVOUR
set -u
BIN=$1
SRC=$2
FLAVOUR=$3
export FLAVOUR
failures=0
cases=0

# run NAME [ARGS...]: runs program NAME in $WORK; sets OUT (stdout+stderr) and CODE.
run() {
    OUT=$(cd "$WORK" && timeout 30 "$BIN/$1" "${@:2}" 2>&1)
    CODE=$?
}
# run_input TEXT NAME [ARGS...]: as run, with TEXT on standard input.
run_input() {
    local text=$1
    shift
    OUT=$(cd "$WORK" && printf '%s' "$text" | timeout 30 "$BIN/$1" "${@:2}" 2>&1)
    CODE=$?
}
fail() {
    echo "FAIL [$FLAVOUR/$CASE] $*"
    echo "$OUT" | sed 's/^/    | /'
    failures=$((failures + 1))
}
expect_code() { [ "$CODE" = "$1" ] || fail "exit code $CODE, expected $1"; }
expect_out() { grep -qE -- "$1" <<<"$OUT" || fail "output lacks /$1/"; }
expect_no_out() { ! grep -qE -- "$1" <<<"$OUT" || fail "output has /$1/"; }
# expect_exact TEXT: the whole output equals TEXT.
expect_exact() { [ "$OUT" = "$1" ] || fail "output differs from expected: $(printf '%q' "$1")"; }

# server_drive LETTER: points drive LETTER (b_drive_LETTER) at a fresh
# database on the private MariaDB server of $DBSTORE_SERVER_DIR, with a
# credentials file in $WORK; false when there is no such server. The
# database is dropped after the case.
SERVER_DBS=""
SERVER_DRIVES=""
server_sql() {
    mariadb --no-defaults -h127.0.0.1 -P"$(cat "$DBSTORE_SERVER_DIR/port")" -uvelbra -pvelbra-pw -e "$1"
}
server_drive() {
    [ -n "${DBSTORE_SERVER_DIR:-}" ] && [ -f "$DBSTORE_SERVER_DIR/port" ] || return 1
    local port db
    port=$(cat "$DBSTORE_SERVER_DIR/port")
    db="vp_$$_${FLAVOUR}_$1_$RANDOM"
    server_sql "CREATE DATABASE $db" || return 1
    SERVER_DBS="$SERVER_DBS $db"
    SERVER_DRIVES="$SERVER_DRIVES b_drive_$1"
    printf 'velbra@127.0.0.1:%s velbra-pw\n' "$port" >"$WORK/credentials"
    chmod 600 "$WORK/credentials"
    export b_dbcredentials="$WORK/credentials"
    export "b_drive_$1=mariadb://velbra@127.0.0.1:$port/$db"
}

for case_file in "$SRC"/*.case; do
    CASE=$(basename "$case_file" .case)
    WORK=$(mktemp -d)
    export b_tasktable="$WORK/.tasks"
    export b_shmdir="$WORK"
    cases=$((cases + 1))
    # shellcheck source=/dev/null
    source "$case_file"
    for db in $SERVER_DBS; do server_sql "DROP DATABASE IF EXISTS $db"; done
    SERVER_DBS=""
    for drive in $SERVER_DRIVES; do unset "$drive"; done
    SERVER_DRIVES=""
    unset b_dbcredentials
    rm -rf "$WORK"
done
echo "$cases program test cases, $failures failures ($FLAVOUR)"
[ "$failures" = 0 ]
