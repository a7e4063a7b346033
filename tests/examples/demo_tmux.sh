#!/usr/bin/env bash
# The demo as a user sees it on a terminal: the program runs full screen in a
# tmux pane of 80x25 (tmux is the terminal emulator), keys are typed into the
# pane and its text is read back. Covers the windowed part (a framed, titled
# window over the report, a choice list, the window saved to report.win,
# closed and restored) and the greeting, then the exit code.
#   usage: demo_tmux.sh DEMO_EXECUTABLE
set -euo pipefail
demo=${1:?usage: demo_tmux.sh DEMO_EXECUTABLE}
work=$(mktemp -d)
sock=velbra-demo-$$
tm() { tmux -u -L "$sock" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

screen() { tm capture-pane -p -t demo; }
fail() {
    echo "FAIL: $1" >&2
    echo "--- screen:" >&2
    screen >&2 || true
    exit 1
}
# Waits up to 15 seconds for a text on the screen.
wait_for() {
    for _ in $(seq 150); do
        if screen | grep -qF -- "$1"; then return 0; fi
        sleep 0.1
    done
    fail "\"$1\" never showed"
}
expect() { screen | grep -qE -- "$1" || fail "no line matches /$1/"; }
expect_not() { ! screen | grep -qE -- "$1" || fail "a line matches /$1/"; }

tm new-session -d -s demo -x 80 -y 25 -c "$work" \
    "'$demo'; echo \"EXIT=\$?\"; sleep 60"

# The report in a double-framed window titled "Stock" (columns 13..64 with
# the frame), over the report printed on window 0, and the choice list.
wait_for "Pick an item"
expect '^Hammer      ╔═+Stock═+╗$'
expect '^12" ruler   ║Hammer +3 +12\.5 +37\.5 +║$'
expect '^ +╔Pick an item═╗$'
expect '^ +║  Saw        ║$'

# Down, Enter picks the second item; the window is saved and both closed,
# so what lay beneath shows again.
tm send-keys -t demo Down Enter
wait_for "Window saved to report.win and closed: press a key"
[ -s "$work/report.win" ] || fail "report.win was not written"
expect_not 'Stock|Pick an item|║'
expect '^Hammer +3 +12\.5 +37\.5$'

# Restored under another number: the same frame, title and text.
tm send-keys -t demo x
wait_for "Restored from report.win: press a key"
expect '^Hammer      ╔═+Stock═+╗$'
expect '║You picked: Nuts, bolts +║$'

# The window manager ends; the greeting asks a name.
tm send-keys -t demo x
wait_for "Your name?"
expect_not 'Stock'
tm send-keys -t demo Ann Enter
wait_for "Greet you again? (Y/N)"
expect '^Hello, Ann'
tm send-keys -t demo n
wait_for "EXIT="
expect '^EXIT=0$'
echo "demo under tmux: windows, choice list, image file and greeting as expected"
