#!/usr/bin/env bash
# Starts or stops a private MariaDB server for the qxmysql tests.
#   mariadb_server.sh start DIR   a fresh data directory in DIR/data (made by
#                                 mariadb-install-db), mariadbd on 127.0.0.1
#                                 with a free port (written to DIR/port) and
#                                 its own socket (in a short temporary
#                                 directory); a test user "velbra" with
#                                 password "velbra-pw" and a database
#                                 "velbra_test".
#   mariadb_server.sh stop DIR    stops that server and removes DIR.
# The server runs as the calling user (root on CI: --user=root).
set -uo pipefail
export PATH=$PATH:/usr/sbin:/sbin    # mariadbd lives in sbin
action=${1:?start or stop}
dir=${2:?directory}

stop_server() {
    if [ -f "$dir/mysqld.pid" ]; then
        pid=$(cat "$dir/mysqld.pid")
        kill "$pid" 2>/dev/null
        for _ in $(seq 1 60); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.5
        done
        kill -9 "$pid" 2>/dev/null
    fi
}

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

remove_dirs() {
    if [ -f "$dir/socketdir" ]; then rm -rf "$(cat "$dir/socketdir")"; fi
    rm -rf "$dir"
}

if [ "$action" = stop ]; then
    stop_server
    remove_dirs
    exit 0
fi

stop_server
remove_dirs
mkdir -p "$dir/data" "$dir/tmp"
# The socket lives in a short directory of its own: a socket path is
# limited to 107 bytes, and a build directory can be deep.
socketdir=$(mktemp -d "${TMPDIR:-/tmp}/qxmysql.XXXXXX")
echo "$socketdir" >"$dir/socketdir"
user=$(id -un)
# The bootstrap gets its own temporary directory: bootstraps running at the
# same time must not share their temporary tables. A failed one is retried
# on a fresh data directory.
installed=0
for _ in 1 2 3; do
    rm -rf "$dir/data" && mkdir -p "$dir/data"
    if mariadb-install-db --no-defaults --datadir="$dir/data" --user="$user" --tmpdir="$dir/tmp" \
            --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1; then
        installed=1
        break
    fi
    sleep 1
done
if [ "$installed" != 1 ]; then
    echo "mariadb-install-db failed:"; cat "$dir/install.log"; exit 1
fi
sock=$socketdir/mysqld.sock
for attempt in $(seq 1 10); do
    port=$((20000 + (RANDOM * 32768 + RANDOM) % 20000))
    port_free "$port" || continue
    mariadbd --no-defaults --datadir="$dir/data" --user="$user" \
        --bind-address=127.0.0.1 --port="$port" --socket="$sock" \
        --pid-file="$dir/mysqld.pid" --log-error="$dir/error.log" --tmpdir="$dir/tmp" \
        --skip-name-resolve --skip-log-bin --innodb-buffer-pool-size=16M \
        --innodb-log-file-size=8M --max-connections=60 >/dev/null 2>&1 &
    server=$!
    for _ in $(seq 1 120); do
        if mariadb-admin --no-defaults --socket="$sock" -uroot ping >/dev/null 2>&1; then break; fi
        kill -0 "$server" 2>/dev/null || break
        sleep 0.5
    done
    if kill -0 "$server" 2>/dev/null && mariadb-admin --no-defaults --socket="$sock" -uroot ping >/dev/null 2>&1; then
        echo "$server" >"$dir/mysqld.pid"
        mariadb --no-defaults --socket="$sock" -uroot -e "
            CREATE USER 'velbra'@'127.0.0.1' IDENTIFIED BY 'velbra-pw';
            GRANT ALL ON *.* TO 'velbra'@'127.0.0.1';
            CREATE DATABASE velbra_test;" || { stop_server; exit 1; }
        echo "$port" >"$dir/port"
        echo "MariaDB test server on 127.0.0.1:$port (attempt $attempt)"
        exit 0
    fi
    kill -9 "$server" 2>/dev/null
    wait "$server" 2>/dev/null
done
echo "mariadbd did not start:"; tail -20 "$dir/error.log" 2>/dev/null
exit 1
