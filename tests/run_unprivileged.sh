#!/usr/bin/env bash
# Runs a test as an unprivileged user: root reads every file, so a permission failure can only be
# seen by somebody else. As any other user the test simply runs.
set -euo pipefail
export QUILLMOOR_UNPRIVILEGED_RUN=1
if [[ $(id -u) -ne 0 ]]; then
    exec "$@"
fi
# The build folder may lie where that user cannot reach (a home folder), so the test runs from a
# copy in a folder of its own.
test_binary=$1
shift
place=$(mktemp -d)
trap 'rm -rf "$place"' EXIT
chmod 755 "$place"
cp "$test_binary" "$place/"
setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env -- \
    env QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" TMPDIR=/tmp QUILLMOOR_UNPRIVILEGED_RUN=1 "$place/$(basename "$test_binary")" "$@"
