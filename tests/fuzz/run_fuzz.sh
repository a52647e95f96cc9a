#!/usr/bin/env bash
# Fuzzes the item reader for a bounded time from the seed corpus, prints what it ran, and keeps any
# input that broke a property or crashed as a regression case beside the seeds.
#   run_fuzz.sh FUZZER SEEDS REGRESSIONS [SECONDS]
set -uo pipefail
fuzzer=$1
seeds=$2
regressions=$3
seconds=${4:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus" "$work/artifacts"

"$fuzzer" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds" "$regressions" >"$work/log" 2>&1
status=$?

executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")
coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$work/log" | tail -n 1)
corpus=$(find "$work/corpus" -type f | wc -l)
echo "fuzzing the item reader: ${executed:-0} inputs executed in ${seconds} s; ${coverage:-no coverage}; corpus grew by $corpus"

found=$(find "$work/artifacts" -type f)
if [[ $status -ne 0 || -n $found ]]; then
    tail -n 40 "$work/log"
    for input in $found; do
        cp "$input" "$regressions/$(basename "$input")"
        echo "kept as a regression case: $regressions/$(basename "$input")"
    done
    echo "0 passed, 1 failed"
    exit 1
fi
echo "1 passed, 0 failed"
