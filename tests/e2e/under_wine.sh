#!/usr/bin/env bash
# Runs a Qt Test program built for Windows (a widget suite) under this machine's Wine, in a fresh
# prefix of its own with Wine's Tahoma in its Fonts folder, shows its results and ends with its
# status. Under Wine a console program's output does not reach a pipe, so the results go to a file.
#   under_wine.sh PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
prefix=$(mktemp -d)
cleanup() {
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    WINEPREFIX=$prefix wineserver -w 2>/dev/null || true
    rm -rf "$prefix"
}
trap cleanup EXIT
export WINEPREFIX=$prefix WINEDEBUG=-all
wineboot -i >/dev/null 2>&1 || true
mkdir -p "$prefix/drive_c/windows/Fonts"
cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf "$prefix/drive_c/windows/Fonts/"
program=$1
shift
status=0
wine "$program" "$@" -o "Z:${prefix//\//\\}\\results.txt,txt" || status=$?
cat "$prefix/results.txt" 2>/dev/null || echo "under_wine: $program wrote no results" >&2
exit "$status"
