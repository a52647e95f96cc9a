#!/usr/bin/env bash
# Starts the assistant through the command on PATH of an installed root, from the root folder, in a
# private mount namespace whose /opt is the installed root's (the machine's own /opt is not
# touched), under a private X server; presses "Quillmoor Help" and checks that the help window comes
# up with the file beside the real executable, not a failure report.
#   start_through_link.sh ROOT
set -euo pipefail
root=$1
here=$(cd "$(dirname "$0")" && pwd)
if [[ ${1:-} != --inside ]]; then
    exec unshare --mount bash -c '
        mount --make-rprivate / &&
        mount -t tmpfs tmpfs /opt && mkdir /opt/quillmoor &&
        mount --bind "$1/opt/quillmoor" /opt/quillmoor &&
        exec "$2/../../scripts/with_x_server.sh" "$2/start_through_link.sh" --inside "$1"' _ "$root" "$here"
fi
root=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
cd /
"$root/usr/bin/quillmoor-assistant" 2>"$XDG_RUNTIME_DIR/stderr" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
wait_for() { # TITLE: the window's id, once it is on screen
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) && [[ -n $id ]] && { echo "$id"; return; }
        sleep 0.1
    done
    return 1
}
menu=$(wait_for "Quillmoor Assistant - Main Menu") || fail "no main window: $(cat "$XDG_RUNTIME_DIR/stderr")"
# "Quillmoor Help" is the fifth button in the focus order, which starts on the first.
xdotool windowactivate --sync "$menu" key --delay 60 Tab Tab Tab Tab space
wait_for "Quillmoor Assistant - Quillmoor Help" >/dev/null \
    || fail "no help window: $(cat "$XDG_RUNTIME_DIR/stderr")"
[[ $(readlink /proc/$pid/exe) == /opt/quillmoor/quillmoor-assistant ]] || fail "not the installed executable"
echo "started through $root/usr/bin/quillmoor-assistant, it read /opt/quillmoor/helptext.txt"
