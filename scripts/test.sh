#!/usr/bin/env bash
# Builds the assistant and runs every test through CTest: the item reader, the widget tests on the
# offscreen platform, the end-to-end tests in a private X server, installing and packaging, and the
# code format; then the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# and the item reader's fuzzer for a minute. Exits non-zero on any failure.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${build_packages[@]}" "${run_packages[@]}" \
    xvfb openbox xdotool xclip x11-utils util-linux file \
    desktop-file-utils appstream dpkg-dev clang-format clang libclang-rt-14-dev

failed=()
run_suite() { # NAME BUILD_DIR CMAKE_OPTIONS...
    local name=$1 build=$2
    shift 2
    echo "=== $name"
    cmake -S "$project_root" -B "$build" -DQUILLMOOR_WERROR=ON "$@" >/dev/null
    cmake --build "$build" -j "$jobs"
    ctest --test-dir "$build" --output-on-failure -j "$jobs" || failed+=("$name")
}

run_suite "tests" "$project_root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Sanitizer reports end the process with an error; leaks inside system libraries are listed in
# the suppressions file.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$project_root/tests/sanitizer/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite "tests under sanitizers" "$project_root/build/sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLMOOR_SANITIZE=ON

echo "=== fuzzing"
fuzz="$project_root/build/fuzz"
CXX=clang++ cmake -S "$project_root" -B "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMOOR_FUZZ=ON >/dev/null
cmake --build "$fuzz" --target fuzz_item_reader -j "$jobs"
ctest --test-dir "$fuzz" -R '^fuzz_item_reader$' --output-on-failure -V | grep -E 'fuzzing|kept|passed|failed' \
    || failed+=("fuzzing")

if [[ ${#failed[@]} -gt 0 ]]; then
    echo "FAILED: ${failed[*]}" >&2
    exit 1
fi
echo "all suites passed"
