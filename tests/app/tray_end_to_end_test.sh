#!/bin/sh
# Starts the real program in an X session with an XEmbed tray host and checks
# what a user sees: the panel shown when the desktop has no tray, the tray
# icon, the welcome panel when no key is stored, a second start bringing the
# panel forward, and the tray menu's Quit, which ends it with status 0.
# Usage: tray_end_to_end_test.sh PATH-TO-QUIPPA
set -u
quippa="$1"
if [ -z "${DISPLAY:-}" ]; then echo "SKIP: no X display (run under xvfb-run)"; exit 77; fi

work=$(mktemp -d)
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
       XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS OPENAI_BASE_URL
export OPENAI_API_KEY=sk-end-to-end-test-key QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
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

panel() { xdotool search --onlyvisible --name '^gpt-'; }
welcome() { xdotool search --onlyvisible --name '^Welcome to Quippa$'; }

# Without a tray, Quippa shows its panel instead of running invisibly.
"$quippa" >"$work/notray.log" 2>&1 &
notray=$!; pids="$pids $notray"
wait_for panel || fail "no panel shown on a desktop without a tray"
grep -q "no system tray" "$work/notray.log" || fail "no log line about the missing tray"
kill "$notray"; wait "$notray" 2>/dev/null

trayer --edge top --align right --widthtype request --height 32 >"$work/trayer.log" 2>&1 &
pids="$pids $!"
wait_for xdotool search --class trayer || fail "the tray host did not start: $(cat "$work/trayer.log")"

# Without a key for the hosted service, the welcome panel asks for one.
OPENAI_API_KEY= "$quippa" >"$work/nokey.log" 2>&1 &
nokey=$!; pids="$pids $nokey"
wait_for welcome || fail "no welcome panel without an API key"
kill "$nokey"; wait "$nokey" 2>/dev/null
wait_for stopped "$nokey"

"$quippa" >"$work/quippa.log" 2>&1 &
first=$!; pids="$pids $first"
wait_for tray_icon || fail "no tray icon appeared"
icon=$(tray_icon | head -n 1)
sleep 1
other_window() { visible_window | grep -vx "$icon"; }
other_window && fail "a window showed although the tray icon is there and a key is set"

# A second start forwards to the first and exits at once.
"$quippa" --show || fail "the second start failed"
running "$first" || fail "the first instance stopped"
wait_for panel || fail "the second start did not bring the panel forward"

# The tray menu's last item quits.
before=$(visible_window | sort)
xdotool mousemove --window "$icon" 5 5 click 3
menu_window() { visible_window | sort | grep -vxF "$before" | grep -vx "$icon"; }
wait_for menu_window || fail "right-click on the tray icon opened no menu"
menu=$(menu_window | head -n 1)
height=$(xwininfo -id "$menu" | awk '/Height:/ { print $2 }')
xdotool mousemove --window "$menu" 20 $((height - 10)) click 1
wait_for stopped "$first" || fail "Quit in the tray menu did not end Quippa"
# ...cleanly, although the panel (and its web view) was shown.
wait "$first"
status=$?
[ "$status" -eq 0 ] || fail "Quit in the tray menu ended Quippa with status $status: $(tail -n 5 "$work/quippa.log")"
echo "PASS"
