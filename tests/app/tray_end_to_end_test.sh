#!/bin/sh
# Starts the real program in an X session with an XEmbed tray host and checks
# what a user sees: the tray icon, a second start bringing Quippa forward, the
# tray menu's Quit, and the window shown when the desktop has no tray.
# Usage: tray_end_to_end_test.sh PATH-TO-QUIPPA
set -u
quippa="$1"
if [ -z "${DISPLAY:-}" ]; then echo "SKIP: no X display (run under xvfb-run)"; exit 77; fi

work=$(mktemp -d)
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
       XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS
pids=""
cleanup() { for pid in $pids; do kill "$pid" 2>/dev/null; done; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Waits up to five seconds for a command to succeed.
wait_for() {
    tries=50
    while ! "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}
visible_window() { xdotool search --onlyvisible --classname quippa; }
tray_icon() { xdotool search --classname quippa; }
running() { kill -0 "$1" 2>/dev/null; }
stopped() { ! kill -0 "$1" 2>/dev/null; }

# Without a tray, Quippa shows a window instead of running invisibly.
"$quippa" >"$work/notray.log" 2>&1 &
notray=$!; pids="$pids $notray"
wait_for visible_window || fail "no window shown on a desktop without a tray"
grep -q "no system tray" "$work/notray.log" || fail "no log line about the missing tray"
kill "$notray"; wait "$notray" 2>/dev/null

trayer --edge top --align right --widthtype request --height 32 >"$work/trayer.log" 2>&1 &
pids="$pids $!"
wait_for xdotool search --class trayer || fail "the tray host did not start: $(cat "$work/trayer.log")"

"$quippa" >"$work/quippa.log" 2>&1 &
first=$!; pids="$pids $first"
wait_for tray_icon || fail "no tray icon appeared"
icon=$(tray_icon | head -n 1)
other_window() { visible_window | grep -vx "$icon"; }
other_window && fail "a window showed although the tray icon is there"

# A second start forwards to the first and exits at once.
"$quippa" --show || fail "the second start failed"
running "$first" || fail "the first instance stopped"
wait_for other_window || fail "the second start did not bring Quippa forward"

# The tray menu's only item quits.
before=$(visible_window | sort)
xdotool mousemove --window "$icon" 5 5 click 3
menu_window() { visible_window | sort | grep -vxF "$before" | grep -vx "$icon"; }
wait_for menu_window || fail "right-click on the tray icon opened no menu"
xdotool mousemove --window "$(menu_window | head -n 1)" 20 10 click 1
wait_for stopped "$first" || fail "Quit in the tray menu did not end Quippa"
echo "PASS"
