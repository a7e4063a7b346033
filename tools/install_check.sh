#!/usr/bin/env bash
# Installs the project from build dir $1 into a temporary prefix, as a user
# does (cmake --install --prefix), and checks the installed tree from outside
# the source tree, with no LD_LIBRARY_PATH:
#   - programs build with pkg-config and with find_package(Velbra) in both
#     flavours, and start;
#   - a program that calls run-time statements only, linked --as-needed (so
#     libmorka is left out of it), starts: the installed run-time finds its
#     sibling libraries itself;
#   - a program compiled for one flavour does not link with the other.
# Each library has its own check_* function; a library added later (gcalls,
# qxmysql) adds its function and one line to the list at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
pcdir=$(find "$prefix" -name 'velbra-ieee.pc' -printf '%h\n' | head -1)
export PKG_CONFIG_PATH=$pcdir
unset LD_LIBRARY_PATH
export b_tasktable="$work/.tasks"

fail() {
    echo "install check: $*" >&2
    exit 1
}

# expect_run LABEL EXE CODE PATTERN: runs EXE in the work directory and
# requires exit code CODE and a line of output matching PATTERN.
expect_run() {
    local label=$1 exe=$2 want=$3 pattern=$4 out code
    set +e
    out=$(cd "$work" && "$exe" 2>&1)
    code=$?
    set -e
    if [ "$code" != "$want" ] || ! grep -qE "$pattern" <<<"$out"; then
        fail "$label: exit $code (want $want), output:"$'\n'"$out"
    fi
    echo "$label: built and ran (exit $code)"
}

# expect_not_needed LABEL EXE LIB: the program must not name LIB itself, so
# that it depends on the run-time's own run path to find LIB.
expect_not_needed() {
    if readelf -d "$2" | grep -q "NEEDED.*$3"; then
        fail "$1: the program needs $3 itself; it must call run-time statements only"
    fi
}

# expect_link_failure LABEL SYMBOL COMMAND...: the link must fail and name SYMBOL.
expect_link_failure() {
    local label=$1 symbol=$2
    shift 2
    if "$@" >"$work/link.log" 2>&1; then
        fail "$label: linked although the flavours differ"
    fi
    grep -q "$symbol" "$work/link.log" || fail "$label: failed for another reason:"$'\n'"$(cat "$work/link.log")"
    echo "$label: refused ($symbol)"
}

check_velbra() {
    local probe=$root/tests/install/install_probe.cpp
    local -A number=([ieee]='probe +0 *$' [bcd]='probe +-1E-16 *$')
    for flavour in ieee bcd; do
        g++ "$root/examples/hello.cpp" -o "$work/hello_$flavour" \
            $(pkg-config --cflags --libs velbra-$flavour)
        expect_run "pkg-config velbra-$flavour, hello" "$work/hello_$flavour" 3 "Trapped error 30"

        g++ "$probe" -o "$work/probe_$flavour" -Wl,--as-needed \
            $(pkg-config --cflags --libs velbra-$flavour)
        expect_not_needed "pkg-config velbra-$flavour, probe" "$work/probe_$flavour" libmorka
        expect_run "pkg-config velbra-$flavour, probe" "$work/probe_$flavour" 7 "${number[$flavour]}"
    done

    cmake -S "$root/tests/install" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_EXE_LINKER_FLAGS=-Wl,--as-needed >/dev/null
    cmake --build "$work/cmake" >/dev/null
    for flavour in ieee bcd; do
        expect_not_needed "find_package Velbra::$flavour, probe" "$work/cmake/install_probe_$flavour" libmorka
        expect_run "find_package Velbra::$flavour, probe" "$work/cmake/install_probe_$flavour" 7 "${number[$flavour]}"
    done

    expect_link_failure "compiled bcd, linked ieee" b_RunTimeRealIs \
        g++ "$probe" -o "$work/mixed" $(pkg-config --cflags velbra-bcd) $(pkg-config --libs velbra-ieee)
    expect_link_failure "compiled ieee, linked bcd" b_RunTimeRealIs \
        g++ "$probe" -o "$work/mixed" $(pkg-config --cflags velbra-ieee) $(pkg-config --libs velbra-bcd)
}

# qxmysql: a tiny program built against the installed qxmysql-ieee with
# pkg-config alone; it needs no server (it connects to a closed port and
# expects the client library's "can't connect" error 2002).
check_qxmysql() {
    cat >"$work/qx.cpp" <<'PROG'
#include <qxmysql.h>
#include <cstdio>
using namespace morka;
int main() {
    int h = MY_INIT(0);
    CDfp flags(0);
    int r = MY_REAL_CONNECT(h, "127.0.0.1", "nobody", "", "", 1, "", flags);
    std::printf("handle %d connect %d errno %d\n", h, r, MY_ERRNO(h));
    return h == 1 && r == 0 && MY_ERRNO(h) == 2002 && MY_CLOSE(h) == -1 ? 0 : 1;
}
PROG
    g++ "$work/qx.cpp" -o "$work/qx" $(pkg-config --cflags --libs qxmysql-ieee)
    expect_run "pkg-config qxmysql-ieee" "$work/qx" 0 "errno 2002"
}

# velbra-file: the installed data-file tool starts without LD_LIBRARY_PATH
# and gives back the text it loaded.
check_velbra_file() {
    local tool=$prefix/bin/velbra-file out
    local text='velbra-file 1 keyed size=64 keylen=8
"k" i:1 "text" d:2.5'
    [ -x "$tool" ] || fail "velbra-file is not installed in $prefix/bin"
    printf '%s\n' "$text" | (cd "$work" && "$tool" load check.dat) || fail "velbra-file load failed"
    out=$(cd "$work" && "$tool" dump check.dat)
    [ "$out" = "$text" ] || fail "velbra-file dump gave:"$'\n'"$out"
    echo "velbra-file: installed, load and dump give the text back"
}

# gcalls: a program built against the installed gcalls-ieee with pkg-config
# alone; it runs routines that need no terminal and checks their results.
check_gcalls() {
    cat >"$work/gc.cpp" <<'PROG'
#include <gcalls.h>
#include <cstdio>
using namespace morka;
int main() {
    CBString s("abc"), d("25-12-1999"), box;
    G_CRYPT(s);
    G_DTOS(d);
    G_STRBOX(box, 0, 1, 1, 1, 3);
    CDfp v;
    G_ISLIB(v, "");
    std::printf("crypt %02x%02x%02x dtos %s box %d islib %.0f\n", s[0] & 0xFF, s[1] & 0xFF, s[2] & 0xFF,
                d.c_str(), box.length(), v.ToDouble());
    return d == "19991225" && box.length() == 15 && CALL_RETURN_VALUE == 0 ? 0 : 1;
}
PROG
    g++ "$work/gc.cpp" -o "$work/gc" $(pkg-config --cflags --libs gcalls-ieee)
    expect_run "pkg-config gcalls-ieee" "$work/gc" 0 "crypt 606060 dtos 19991225 box 15 islib 10000000"
}

check_velbra
check_qxmysql
check_velbra_file
check_gcalls
echo "install check passed"
