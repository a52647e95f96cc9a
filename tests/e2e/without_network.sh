#!/bin/sh
# Runs a command in a network namespace of its own, with no network at all: what a test installs or
# starts there reaches nothing outside. Root gets one directly (also in a chroot, where a user
# namespace cannot be made); anyone else through a user namespace of their own.
#   without_network.sh COMMAND [ARGS...]
if [ "$(id -u)" -eq 0 ]; then
    exec unshare --net -- "$@"
fi
exec unshare --net --map-root-user -- "$@"
