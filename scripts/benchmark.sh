#!/usr/bin/env bash
# The benchmarks, not part of the tests. Each runs the assistant and its baseline in turn, side by
# side, and prints medians and their ratios:
# - start-up: the time to the first drawn main window and the peak memory, against a bare Qt window
#   with the same widgets; and the same for the Windows .exe under Wine, against the bare window
#   built the same way;
# - reader: the help file's bytes to the text box's text, against a plain line split of the bytes;
# - help load: "Quillmoor Help" clicked to the help window drawn, with a 10 MiB help file, against a
#   bare QPlainTextEdit program given the decoded text in one call (the file's text, and the text
#   the help window shows); time and peak memory;
# - growth: the help load at 1, 2, 4 and 8 MiB, and how much longer 8 MiB takes than 1 MiB.
# Programs are timed from outside, on one virtual X server without a window manager.
#   bash scripts/benchmark.sh [RUNS [BEFORE]]
# RUNS: runs of each program, at least 10 (default 15). BEFORE: a git revision whose assistant is
# built too and timed beside today's in the help-load and growth benchmarks.
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
runs=${1:-15}
before=${2:-}
(( runs >= 10 )) || { echo "benchmark: at least 10 runs" >&2; exit 2; }

install_packages "${tier_build[@]}" "${tier_run[@]}" pkgconf libwayland-dev xvfb libxcb-xtest0-dev
[[ -n ${QUILLMOOR_ONLY_INSTALL:-} ]] && exit 0
build="$build_root/release"
cmake -S "$project_root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DQUILLMOOR_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target benchmark_programs -j "$jobs" >/dev/null

workdir=$(mktemp -d)
x_pid=
# Whatever step failed, the X server, the baseline's worktree and the work folder go.
cleanup() {
    [[ -n $x_pid ]] && kill "$x_pid" 2>/dev/null
    if [[ -n $before ]]; then
        git -C "$project_root" worktree remove --force "$workdir/before-source" 2>/dev/null || true
        git -C "$project_root" worktree prune
    fi
    rm -rf "$workdir"
    return 0
}
trap cleanup EXIT
if [[ -n $before ]]; then
    git -C "$project_root" worktree add --detach "$workdir/before-source" "$before" >/dev/null 2>&1
    cmake -S "$workdir/before-source" -B "$workdir/before-build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        >/dev/null
    cmake --build "$workdir/before-build" --target quillmoor-assistant -j "$jobs" >/dev/null
fi

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$workdir/display" 2>/dev/null &
x_pid=$!
for _ in $(seq 100); do [[ -s $workdir/display ]] && break; sleep 0.05; done
# No platform is named, as on a user's desktop: the assistant's own look at the window system is
# timed with its start. The stock face, at which the layouts have their own sizes, is first for
# sans-serif whatever else is installed, so the clicks below land on the buttons.
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
DISPLAY=":$(head -n1 "$workdir/display")"
export DISPLAY XDG_RUNTIME_DIR=$workdir/runtime
export FONTCONFIG_FILE=$project_root/tests/support/fonts.conf
mkdir -m 700 "$XDG_RUNTIME_DIR"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
column() { cut -d' ' -f"$2" "$workdir/$1" | median; }
measure() { # LABEL FIRST_FRAME_ARGUMENTS...: one run, noted under LABEL
    local label=$1
    shift
    "$build/bench/first_paint" "$@" >>"$workdir/$label"
}

echo "== start-up, $runs runs each, interleaved"
measure warmup "Quillmoor Assistant - Main Menu" "$build/quillmoor-assistant"
measure warmup "Bare Main Menu" "$build/bench/bare_window"
for _ in $(seq "$runs"); do
    measure start-assistant "Quillmoor Assistant - Main Menu" "$build/quillmoor-assistant"
    measure start-bare "Bare Main Menu" "$build/bench/bare_window"
done
printf 'first drawn window  assistant %8.2f ms   bare Qt %8.2f ms   ratio %s\n' "$(column start-assistant 1)" \
    "$(column start-bare 1)" "$(ratio "$(column start-assistant 1)" "$(column start-bare 1)")"
printf 'peak memory         assistant %8d KiB  bare Qt %8d KiB  ratio %s\n' "$(column start-assistant 2)" \
    "$(column start-bare 2)" "$(ratio "$(column start-assistant 2)" "$(column start-bare 2)")"

echo "== start-up under Wine, $runs runs each, interleaved"
# The .exe against the bare window built the same way (static Qt, MinGW), each started by wine in
# a prefix of the benchmark's own with Tahoma, and ended with the prefix's server before the next.
# The .exe is the one users get, made on Debian 13 (in its root on a Debian 12 machine), and
# benchmarked on the machine's own Debian: inside the other Debian's root, nothing is made.
if [[ -n ${QUILLMOOR_BUILD_SUFFIX:-} ]]; then
    echo "(the .exe is benchmarked on the machine's own Debian)"
elif command -v wine >/dev/null; then
    on_debian_13 env QUILLMOOR_WIN_BENCHMARKS=1 bash scripts/build_win.sh "$build_root/win/bench" \
        "$build_root/win/bench-exe/quillmoor-assistant.exe" >/dev/null
    mkdir -p "$workdir/win"
    cp "$build_root/win/bench-exe/quillmoor-assistant.exe" "$build_root/win/bench-exe/bare_window.exe" "$workdir/win/"
    cp "$project_root/samples/helptext.txt" "$project_root/samples/defaults.txt" "$workdir/win/"
    export WINEPREFIX=$workdir/wine-prefix WINEDEBUG=-all
    wineboot -i >/dev/null 2>&1 || true
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp /usr/share/wine/fonts/tahoma*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    on_wine() { # LABEL TITLE EXE: one start, then the prefix's server and its programs ended
        measure "$1" "$2" "$(command -v wine)" "$3"
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
    }
    on_wine wine-warmup "Quillmoor Assistant - Main Menu" "$workdir/win/quillmoor-assistant.exe"
    on_wine wine-warmup "Bare Main Menu" "$workdir/win/bare_window.exe"
    for _ in $(seq "$runs"); do
        on_wine wine-assistant "Quillmoor Assistant - Main Menu" "$workdir/win/quillmoor-assistant.exe"
        on_wine wine-bare "Bare Main Menu" "$workdir/win/bare_window.exe"
    done
    printf 'first drawn window  assistant %8.2f ms   bare Qt %8.2f ms   ratio %s   (under Wine)\n' \
        "$(column wine-assistant 1)" "$(column wine-bare 1)" \
        "$(ratio "$(column wine-assistant 1)" "$(column wine-bare 1)")"
    unset WINEPREFIX
else
    echo "(no Wine)"
fi

echo "== the look at the window system before the application object exists, $runs starts each"
look() { # LABEL: runs of the look, each in a fresh process as a start takes it; medians and ratio
    local label=$1
    for _ in $(seq "$runs"); do "$build/bench/window_system_check" >>"$workdir/look-$label"; done
    printf '%-28s look %7.1f us   bare connection %7.1f us   ratio %s   (%s, %s)\n' "$label" \
        "$(column "look-$label" 1)" "$(column "look-$label" 2)" \
        "$(ratio "$(column "look-$label" 1)" "$(column "look-$label" 2)")" \
        "$(head -n1 "$workdir/look-$label" | cut -d' ' -f3)" "$(head -n1 "$workdir/look-$label" | cut -d' ' -f5)"
}
look "X11"
# And on Wayland, under a headless KWin, which draws title bars, where one is installed.
if [[ -x /usr/bin/kwin_wayland ]] && command -v dbus-run-session >/dev/null; then
    mkdir -m 700 "$workdir/kwin-runtime"
    # KWin takes its own platform plugin only when its executable is named kwin_wayland; a plain
    # copy runs where the installed one's file capabilities are refused.
    cp /usr/bin/kwin_wayland "$workdir/kwin_wayland"
    export -f look column median ratio
    export build workdir runs
    # KWin is kept off the benchmarks' X server.
    env -u DISPLAY XDG_RUNTIME_DIR=$workdir/kwin-runtime HOME=$workdir KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
        timeout 120 dbus-run-session -- bash -c '
            "$workdir/kwin_wayland" --virtual --width 1280 --height 1024 --socket bench-kwin --no-lockscreen \
                >"$workdir/kwin.log" 2>&1 &
            for _ in $(seq 200); do [[ -S $XDG_RUNTIME_DIR/bench-kwin ]] && break; sleep 0.05; done
            WAYLAND_DISPLAY=bench-kwin look "Wayland, KWin"
            kill %1' 2>/dev/null || echo "(no headless KWin)"
fi

echo "== reader"
"$build/bench/reader_throughput" "$runs"

# A folder per assistant, holding its executable and a help file of the given size.
lay_out() { # NAME EXECUTABLE MEBIBYTES
    mkdir -p "$workdir/$1"
    cp "$2" "$workdir/$1/quillmoor-assistant"
    "$build/bench/reader_throughput" --write "$3" "$workdir/$1/helptext.txt"
    printf '3\r\n1\r\n' >"$workdir/$1/defaults.txt"
}
# "Quillmoor Help" lies at 368, 152 of the 206 pixels below the menu bar of a main window at the
# layouts' own size; the pinned DejaVu Sans 9 grows both main windows by 1.234, its wide letter
# against the drawn-for one.
load_assistant() { measure "$1" --click 454 -67 "Quillmoor Assistant - Quillmoor Help" \
    "Quillmoor Assistant - Main Menu" "$workdir/$2/quillmoor-assistant"; }
load_bare() { measure "$1" --click 454 -67 "Bare Help" "Bare Main Menu" "$build/bench/bare_window" "$2"; }

echo "== help load, 10 MiB, $runs runs each, interleaved"
programs=(assistant)
lay_out assistant "$build/quillmoor-assistant" 10
if [[ -n $before ]]; then
    programs+=(before)
    lay_out before "$workdir/before-build/quillmoor-assistant" 10
fi
# Two baselines: the bare program given the file's text as it stands, and given the text the help
# window shows, where every item is a line of its own. An item ends at a comma too, so the shown
# text has more lines than the file, and each line costs the text box a block of its own: only the
# second baseline shows the toolkit's own speed for what the assistant shows.
file_text=$workdir/assistant/helptext.txt
shown_text=$workdir/shown.txt
"$build/bench/reader_throughput" --shown "$file_text" "$shown_text"
load_assistant warmup assistant
load_bare warmup "$file_text"
for _ in $(seq "$runs"); do
    for program in "${programs[@]}"; do load_assistant "load-$program" "$program"; done
    load_bare load-bare-file "$file_text"
    load_bare load-bare-shown "$shown_text"
done
printf '%s lines in the file, %s lines shown\n' "$(wc -l <"$file_text")" "$(wc -l <"$shown_text")"
printf 'bare Qt, the file'"'"'s text:  %8.2f ms %8d KiB\n' "$(column load-bare-file 1)" "$(column load-bare-file 2)"
printf 'bare Qt, the shown text:  %8.2f ms %8d KiB\n' "$(column load-bare-shown 1)" "$(column load-bare-shown 2)"
for program in "${programs[@]}"; do
    t=$(column "load-$program" 1)
    m=$(column "load-$program" 2)
    printf '%-9s click to drawn help %8.2f ms %8d KiB   ratio to the shown text: time %s memory %s;' "$program" \
        "$t" "$m" "$(ratio "$t" "$(column load-bare-shown 1)")" "$(ratio "$m" "$(column load-bare-shown 2)")"
    printf ' to the file'"'"'s text: time %s memory %s\n' "$(ratio "$t" "$(column load-bare-file 1)")" \
        "$(ratio "$m" "$(column load-bare-file 2)")"
done

echo "== growth of the help load, $runs runs each size, interleaved"
for size in 1 2 4 8; do
    for program in "${programs[@]}"; do
        executable=$build/quillmoor-assistant
        [[ $program == before ]] && executable=$workdir/before-build/quillmoor-assistant
        lay_out "$program-$size" "$executable" "$size"
    done
done
for _ in $(seq "$runs"); do
    for size in 1 2 4 8; do
        for program in "${programs[@]}"; do load_assistant "growth-$program-$size" "$program-$size"; done
    done
done
for program in "${programs[@]}"; do
    line="$program:"
    for size in 1 2 4 8; do line+=$(printf '  %d MiB %7.2f ms' "$size" "$(column "growth-$program-$size" 1)"); done
    echo "$line   8 MiB / 1 MiB: $(ratio "$(column "growth-$program-8" 1)" "$(column "growth-$program-1" 1)")"
done
