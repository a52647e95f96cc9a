#!/usr/bin/env bash
# Starts the assistant through the command on PATH of an installed root, from the root folder, in a
# private mount namespace whose /opt is the installed root's (the machine's own /opt is not
# touched), under a private X server; presses "Quillmoor Help" and checks that the help window comes
# up with the file beside the real executable, not a failure report.
#   start_through_link.sh ROOT
# (It runs itself inside the X server as: start_through_link.sh --inside ROOT COMMAND FOLDER.)
set -euo pipefail
root=$1
here=$(cd "$(dirname "$0")" && pwd)
if [[ ${1:-} != --inside ]]; then
    # A root folder that is no mount point (a chroot) cannot be made private to a namespace: there
    # the same start is made through a link of the same kind into the installed root instead.
    if ! unshare --mount true 2>/dev/null; then
        echo "no private mount namespace here; starting through a link to $root/opt/quillmoor instead"
        links=$(mktemp -d)
        trap 'rm -rf "$links"' EXIT
        ln -s "$root/opt/quillmoor/quillmoor-assistant" "$links/quillmoor-assistant"
        "$here/../../scripts/with_x_server.sh" "$here/start_through_link.sh" --inside "$root" \
            "$links/quillmoor-assistant" "$root/opt/quillmoor"
        exit
    fi
    exec unshare --mount bash -c '
        mount --make-rprivate / &&
        mount -t tmpfs tmpfs /opt && mkdir /opt/quillmoor &&
        mount --bind "$1/opt/quillmoor" /opt/quillmoor &&
        exec "$2/../../scripts/with_x_server.sh" "$2/start_through_link.sh" --inside "$1" \
            "$1/usr/bin/quillmoor-assistant" /opt/quillmoor' _ "$root" "$here"
fi
root=$2
link=$3 # the command to start
folder=$4 # where its real executable lies
fail() { echo "FAIL: $*" >&2; exit 1; }
cd /
"$link" 2>"$XDG_RUNTIME_DIR/stderr" &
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
[[ $(readlink /proc/$pid/exe) == "$folder/quillmoor-assistant" ]] || fail "not the installed executable"
echo "started through $link, it read $folder/helptext.txt"
