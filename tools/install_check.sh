#!/usr/bin/env bash
# Installs the run-time from build dir $1 into a temporary prefix and builds
# and runs the hello example with nothing but velbra.h and pkg-config, in both
# flavours. The example traps an error and ends with exit code 3.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
libdir=$(find "$prefix" -name 'velbra-ieee.pc' -printf '%h\n' | head -1)
export PKG_CONFIG_PATH=$libdir
for flavour in ieee bcd; do
    # The .pc files carry the prefix given at configure time; point them here.
    g++ "$root/examples/hello.cpp" -o "$prefix/hello_$flavour" \
        $(pkg-config --define-variable=prefix="$prefix" --cflags --libs velbra-$flavour)
    set +e
    out=$(cd "$prefix" && b_tasktable="$prefix/.tasks" "$prefix/hello_$flavour")
    code=$?
    set -e
    if [ "$code" != 3 ] || ! grep -q "Trapped error 30" <<<"$out"; then
        echo "installed $flavour program misbehaved (exit $code):"
        echo "$out"
        exit 1
    fi
    echo "pkg-config velbra-$flavour: built and ran (exit $code)"
done

# ---- qxmysql: a tiny program built against the installed qxmysql-ieee with
# pkg-config alone; it needs no server (it connects to a closed port and
# expects the client library's "can't connect" error 2002).
(
    qx_build=${1:-$root/build}
    qx_prefix=$(mktemp -d)
    trap 'rm -rf "$qx_prefix"' EXIT
    cmake --install "$qx_build" --prefix "$qx_prefix" >/dev/null
    export PKG_CONFIG_PATH=$(find "$qx_prefix" -name 'qxmysql-ieee.pc' -printf '%h\n' | head -1)
    cat >"$qx_prefix/qx.cpp" <<'PROG'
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
    g++ "$qx_prefix/qx.cpp" -o "$qx_prefix/qx" \
        $(pkg-config --define-variable=prefix="$qx_prefix" --cflags --libs qxmysql-ieee)
    if ! "$qx_prefix/qx"; then
        echo "installed qxmysql program misbehaved"
        exit 1
    fi
    echo "pkg-config qxmysql-ieee: built and ran"
)
