#!/usr/bin/env bash
# Builds the project and runs the demo program, then the customer-file
# example (IEEE flavour; pass "bcd" for the decimal flavour). Its exit code
# is the demo's own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-ieee}
"$root/tools/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
demo=$root/build/examples/demo_$flavour
[ -x "$demo" ] || demo=$root/build/examples/hello_$flavour
mkdir -p "$root/build/demo-run"
cd "$root/build/demo-run"
set +e
"$demo"
code=$?
echo "(demo exit code $code)"
orders=$root/build/examples/orders_$flavour
if [ -x "$orders" ]; then
    echo "== a keyed customer file (examples/orders.cpp)"
    "$orders"
    echo "(orders exit code $?)"
fi
# The MY_ routines example needs a MySQL or MariaDB server on 127.0.0.1:
# QXMYSQL_PORT (3306), QXMYSQL_USER (root), QXMYSQL_PASSWORD ("").
sql=$root/build/examples/qxmysql/sql_customers_$flavour
if [ -x "$sql" ]; then
    echo "== a customer table on a MySQL server (examples/qxmysql/sql_customers.cpp)"
    port=${QXMYSQL_PORT:-3306}
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
        "$sql" "$port" "${QXMYSQL_USER:-root}" "${QXMYSQL_PASSWORD:-}"
        echo "(sql_customers exit code $?)"
    else
        echo "No server answers on 127.0.0.1:$port. Start a private one with"
        echo "  tests/qxmysql/mariadb_server.sh start /tmp/velbra-db    (it prints its port)"
        echo "then run"
        echo "  QXMYSQL_PORT=<port> QXMYSQL_USER=velbra QXMYSQL_PASSWORD=velbra-pw tools/demo.sh"
        echo "and stop it with: tests/qxmysql/mariadb_server.sh stop /tmp/velbra-db"
    fi
fi
