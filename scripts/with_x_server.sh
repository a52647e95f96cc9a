#!/usr/bin/env bash
# Runs a command inside a private X server (Xvfb) with a window manager (openbox), so that real
# windows are mapped, decorated and can be closed from their title bars. Usage:
#   with_x_server.sh COMMAND [ARGS...]
set -euo pipefail
# shellcheck source=scripts/session_folder.sh
source "$(dirname "${BASH_SOURCE[0]}")/session_folder.sh"

workdir=$(mktemp -d)
cleanup() {
    [[ -n ${wm_pid:-} ]] && kill "$wm_pid" 2>/dev/null || true
    [[ -n ${x_pid:-} ]] && kill "$x_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    remove_session_folder "$workdir/runtime"
    rm -rf "$workdir"
}
trap cleanup EXIT

# -displayfd lets the server choose a free display and tell us which.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$workdir/display" 2>"$workdir/xvfb.log" &
x_pid=$!
for _ in $(seq 100); do
    [[ -s $workdir/display ]] && break
    sleep 0.05
done
[[ -s $workdir/display ]] || { echo "with_x_server: Xvfb did not start" >&2; cat "$workdir/xvfb.log" >&2; exit 1; }
DISPLAY=":$(head -n1 "$workdir/display")"
export DISPLAY

HOME=$workdir openbox --sm-disable >"$workdir/openbox.log" 2>&1 &
wm_pid=$!
# Openbox claims the screen early in its start, and a window mapped before the start is over is
# never decorated: on a machine whose font caches are out of date (a fresh one) that start takes
# seconds. Openbox is ready once it decorates a probe window; a probe it misses is replaced.
has_clients() { xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q '0x'; }
framed=
for _ in $(seq 30); do
    xmessage -name quillmoor-probe probe >/dev/null 2>&1 &
    probe=$!
    for _ in $(seq 40); do
        has_clients && framed=yes && break
        sleep 0.05
    done
    kill "$probe" 2>/dev/null || true
    wait "$probe" 2>/dev/null || true
    [[ -n $framed ]] && break
done
[[ -n $framed ]] || { echo "with_x_server: openbox framed no window in 60 s" >&2; cat "$workdir/openbox.log" >&2; exit 1; }
# The commands start on an empty screen.
for _ in $(seq 100); do
    has_clients || break
    sleep 0.05
done

export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$workdir/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$@"
