#!/usr/bin/env bash
# Builds the assistant and runs every test through CTest: the item reader, the widget tests on the
# offscreen platform, and the end-to-end tests in a private X server. Exits non-zero on any failure.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${build_packages[@]}" "${run_packages[@]}" \
    xvfb openbox xdotool xclip x11-utils util-linux

build="$project_root/build/test"
cmake -S "$project_root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMOOR_WERROR=ON
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
