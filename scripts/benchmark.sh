#!/usr/bin/env bash
# Start-up benchmark: the assistant against a bare Qt window with the same widgets, built by the
# same Release build, started in turn on one virtual X server (no window manager). Prints the
# medians of the time to the first drawn main window and of the peak memory, and their ratios.
#   bash scripts/benchmark.sh [RUNS]     (at least 10 runs each; default 15)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
runs=${1:-15}
(( runs >= 10 )) || { echo "benchmark: at least 10 runs" >&2; exit 2; }

install_packages "${build_packages[@]}" "${run_packages[@]}" xvfb
build="$project_root/build/release"
cmake -S "$project_root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target benchmark_programs -j "$jobs" >/dev/null

workdir=$(mktemp -d)
trap 'kill "$x_pid" 2>/dev/null || true; rm -rf "$workdir"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$workdir/display" 2>/dev/null &
x_pid=$!
for _ in $(seq 100); do [[ -s $workdir/display ]] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$workdir/display")" QT_QPA_PLATFORM=xcb

measure() { "$build/bench/first_frame" "$@" >>"$workdir/$label"; }
# One warm-up each, so that both find the libraries and fonts in the page cache.
label=warmup measure "Quillmoor Assistant - Main Menu" "$build/quillmoor-assistant"
label=warmup measure "Bare Main Menu" "$build/bench/bare_window"
for _ in $(seq "$runs"); do
    label=assistant measure "Quillmoor Assistant - Main Menu" "$build/quillmoor-assistant"
    label=bare measure "Bare Main Menu" "$build/bench/bare_window"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
a_time=$(cut -d' ' -f1 "$workdir/assistant" | median)
b_time=$(cut -d' ' -f1 "$workdir/bare" | median)
a_mem=$(cut -d' ' -f2 "$workdir/assistant" | median)
b_mem=$(cut -d' ' -f2 "$workdir/bare" | median)
printf 'runs each: %d, interleaved\n' "$runs"
printf 'first drawn window  assistant %8.2f ms   bare Qt %8.2f ms   ratio %.3f\n' "$a_time" "$b_time" \
    "$(awk -v a="$a_time" -v b="$b_time" 'BEGIN { print a / b }')"
printf 'peak memory         assistant %8d KiB  bare Qt %8d KiB  ratio %.3f\n' "$a_mem" "$b_mem" \
    "$(awk -v a="$a_mem" -v b="$b_mem" 'BEGIN { print a / b }')"
