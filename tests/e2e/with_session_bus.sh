#!/usr/bin/env bash
# Runs a command in a private X server with a private session bus, and so a private accessibility
# bus. The accessibility bus's launcher puts its socket in XDG_RUNTIME_DIR, else in
# ~/.cache/at-spi, where two tests running at once would take each other's: each run has a runtime
# folder of its own. Usage:
#   with_session_bus.sh COMMAND [ARGS...]
set -euo pipefail
# shellcheck source=scripts/session_folder.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/session_folder.sh"

runtime=$(mktemp -d)
trap 'remove_session_folder "$runtime"' EXIT
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
dbus-run-session -- "$(dirname "${BASH_SOURCE[0]}")/../../scripts/with_x_server.sh" "$@"
