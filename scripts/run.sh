#!/usr/bin/env bash
# Builds the assistant in Release, lays out a ready folder (the executable with sample
# helptext.txt and defaults.txt beside it) and starts the assistant from there.
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${tier_build[@]}" "${tier_run[@]}"

build="$build_root/release"
cmake -S "$project_root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target quillmoor-assistant -j "$jobs"

ready="$project_root/ready"
mkdir -p "$ready"
cp "$build/quillmoor-assistant" "$ready/"
cp "$project_root/samples/helptext.txt" "$project_root/samples/defaults.txt" "$ready/"
echo "Ready folder: $ready (put \"Quillmoor V1s.exe\" there to launch the paint program)"

if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
    exec "$ready/quillmoor-assistant"
fi
# No desktop here: start it on a virtual screen, where it runs until its last window closes
# (or Ctrl+C); a screenshot of it is left in the ready folder.
install_packages xvfb openbox x11-utils x11-apps imagemagick
echo "No display found: the assistant runs on a virtual X server; see $ready/screenshot.png" >&2
exec "$project_root/scripts/with_x_server.sh" bash -c '
    "$1/quillmoor-assistant" & pid=$!
    # The picture is taken once the main window is decorated, and has had a moment to paint.
    for _ in $(seq 600); do
        xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q 0x && break
        sleep 0.05
    done
    sleep 1
    xwd -root -silent | convert xwd:- "$1/screenshot.png" || true
    wait "$pid"' _ "$ready"
