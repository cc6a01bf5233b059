#!/bin/sh
# Runs a test program inside a headless sway of its own. Sway refuses to run
# as root, so under root (as in CI) it runs as the unprivileged user
# quippa-test, created here when missing; root reaches its socket all the same.
# Without sway the program runs anyway and skips, saying why.
# Usage: wayland_session.sh PROGRAM [ARGUMENTS...]
set -u
program="$1"; shift
sway_pid=""

unavailable() {
    [ -n "$sway_pid" ] && kill "$sway_pid" 2>/dev/null
    QUIPPA_WAYLAND_UNAVAILABLE="$1" env -u WAYLAND_DISPLAY "$program"
    exit $?
}
command -v sway >/dev/null 2>&1 || unavailable "sway is not installed (make deps installs it)"

work=$(mktemp -d)
runtime="$work/sway-runtime"
mkdir -m 700 "$runtime"
run_as=""
if [ "$(id -u)" -eq 0 ]; then
    if ! id quippa-test >/dev/null 2>&1; then
        useradd -r -m -s /usr/sbin/nologin quippa-test ||
            unavailable "cannot create the unprivileged user quippa-test for sway"
    fi
    chmod 755 "$work"
    chown quippa-test "$runtime"
    run_as="runuser -u quippa-test --"
fi
cat >"$work/sway.conf" <<'CONF'
# The programs ask to be focused (xdg-activation); this desktop lets them.
focus_on_window_activation focus
default_border none
CONF
chmod 644 "$work/sway.conf"

$run_as env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$runtime" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
sway_pid=$!
cleanup() { kill "$sway_pid" 2>/dev/null; wait "$sway_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

socket=""
tries=100
while [ -z "$socket" ] && [ "$tries" -gt 0 ] && kill -0 "$sway_pid" 2>/dev/null; do
    socket=$(find "$runtime" -maxdepth 1 -name 'wayland-*' ! -name '*.lock' 2>/dev/null | head -n 1)
    [ -n "$socket" ] || sleep 0.1
    tries=$((tries - 1))
done
if [ -z "$socket" ]; then
    echo "sway did not start:" >&2
    cat "$work/sway.log" >&2
    # A sway that cannot run at all here is a reason to skip, told as such.
    unavailable "headless sway does not start here: $(tail -n 1 "$work/sway.log")"
fi

ipc=""
tries=100
while [ -z "$ipc" ] && [ "$tries" -gt 0 ]; do
    ipc=$(find "$runtime" -maxdepth 1 -name 'sway-ipc.*.sock' 2>/dev/null | head -n 1)
    [ -n "$ipc" ] || sleep 0.1
    tries=$((tries - 1))
done

own_runtime="$work/test-runtime"
mkdir -m 700 "$own_runtime"
SWAYSOCK="$ipc" WAYLAND_DISPLAY="$socket" XDG_RUNTIME_DIR="$own_runtime" QT_QPA_PLATFORM=wayland \
XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway \
    env -u DISPLAY "$program" "$@"
status=$?
[ "$status" -eq 0 ] || { echo "sway's log:" >&2; tail -n 30 "$work/sway.log" >&2; }
exit "$status"
