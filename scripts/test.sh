#!/usr/bin/env bash
# Builds the assistant and runs every test through CTest: the item reader, the widget tests on the
# offscreen platform, the end-to-end tests in a private X server, under a headless sway, GNOME Shell
# and KWin, with the real Wine and with the real Orca, installing and packaging, and the code
# format; then the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer, and the
# item reader's fuzzer for a minute. All of that on this machine's Debian, then again in a Debian
# root of the other supported release (scripts/other_debian.sh). Exits non-zero on any failure.
#   test.sh           both Debians: a closing line for each, then the whole count
#   test.sh --here    this machine's Debian only
#   test.sh --part    this machine's Debian only, ending with its own closing line alone (as the
#                     whole run calls it in the other root)
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

where=${1:-both}
case $where in
both | --here | --part) ;;
*)
    echo "usage: test.sh [--here | --part]" >&2
    exit 2
    ;;
esac

release=$(. /etc/os-release && echo "Debian ${VERSION_ID:-?} (${VERSION_CODENAME:-?})")
# Every suite's tests and every build and packaging step count, each as passed or failed: a step
# that fails is counted and the run goes on, so that it always ends with its closing line.
failed=()
passed_count=0
failed_count=0
closing=
note() { # PASSED FAILED
    passed_count=$((passed_count + $1))
    failed_count=$((failed_count + $2))
}
step() { # NAME COMMAND...: a build or packaging step; false when it failed
    local name=$1
    shift
    if "$@"; then
        note 1 0
    else
        note 0 1
        failed+=("$name")
        echo "FAILED: $name" >&2
        return 1
    fi
}
# Should anything else stop the run (set -e), it still ends with its counts, the stop among the
# failures.
on_exit() {
    local status=$?
    rm -f "${prepare_log:-}" "${other_log:-}"
    if [[ -z $closing ]]; then
        echo "FAILED on $release: stopped with status $status after ${failed[*]:-no failure}" >&2
        echo "$release: $passed_count passed, $((failed_count + 1)) failed"
        [[ $where == --part ]] || echo "tests: $passed_count passed, $((failed_count + 1)) failed"
    fi
}
trap on_exit EXIT
enable_i386
# What the Windows build and the other Debian's root need on this machine is installed here too,
# once, so that nothing calls apt while the root is made in the background.
whole_run=()
[[ $where != --part ]] && whole_run=("${tier_win_build[@]}" "${tier_other_debian[@]}")
# Debian 13's plasma-integration brings KDE's platform theme for Qt 6; Debian 12's is for Qt 5 only.
kde_theme=()
[[ $(. /etc/os-release && echo "${VERSION_ID:-0}") -ge 13 ]] && kde_theme=(plasma-integration)
# xdg-desktop-portal is on every machine with GNOME or KDE installed, and Qt calls it at start-up:
# the suites run as on a developer's own machine.
install_packages "${tier_build[@]}" "${tier_run[@]}" "${tier_widget[@]}" "${tier_fonts[@]}" "${tier_e2e[@]}" \
    "${tier_orca[@]}" "${tier_wayland[@]}" "${tier_desktops[@]}" "${tier_wine[@]}" "${tier_package[@]}" \
    "${tier_exe[@]}" "${tier_fuzz[@]}" "${tier_format[@]}" "${kde_theme[@]}" "${whole_run[@]}"
if [[ -n ${QUILLMOOR_ONLY_INSTALL:-} ]]; then
    closing="installed only"
    exit 0
fi

# The other Debian's root is made and given its packages in the background, while the Windows Qt is
# made and this Debian's suites run: that is mostly waiting on the mirror and the disk.
if [[ $where == both ]]; then
    prepare_log=$(mktemp)
    bash "$project_root/scripts/other_debian.sh" --install bash scripts/test.sh --part >"$prepare_log" 2>&1 &
    prepare=$!
fi

run_ctest() { # NAME CTEST_ARGUMENTS...: runs, and counts the tests of its JUnit report: those that
    # ran and passed as passed, any other (failed, or not run for a missing program) as failed
    local name=$1
    shift
    local junit
    junit=$(mktemp)
    ctest --output-junit "$junit" "$@" || failed+=("$name")
    local ran all
    ran=$(grep -c '<testcase [^>]*status="run"' "$junit" || true)
    all=$(grep -c '<testcase ' "$junit" || true)
    if [[ $all -eq 0 ]]; then
        note 0 1
        failed+=("$name (no test ran)")
    else
        note "$ran" $((all - ran))
    fi
    rm -f "$junit"
}
# The suites are built with Ninja, which keeps both cores of a small machine busy where make's
# nested makefiles leave them waiting. A folder made earlier with another generator is made again.
configure() { # BUILD_DIR CMAKE_OPTIONS...
    local build=$1
    shift
    forget_build_without "$build" 'CMAKE_GENERATOR:INTERNAL=Ninja'
    cmake -S "$project_root" -B "$build" -G Ninja "$@" >/dev/null
}
run_suite() { # NAME BUILD_DIR CMAKE_OPTIONS...
    local name=$1 build=$2
    shift 2
    echo "=== $name"
    step "$name: configuring" configure "$build" -DQUILLMOOR_WERROR=ON "$@" || return 0
    step "$name: building" cmake --build "$build" -j "$jobs" || return 0
    # Most suites wait on X servers, compositors, Wine and D-Bus for much of their time: two at
    # once a core keeps the cores busy.
    run_ctest "$name" --test-dir "$build" --output-on-failure -j "$((2 * jobs))"
}

# The sanitizer and fuzz runs need no Windows files: they come first, while the other Debian's
# root, in which the Windows files are made on a Debian 12 machine, is made ready.
# Sanitizer reports end the process with an error; leaks inside system libraries are listed in
# the suppressions file.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$project_root/tests/sanitizer/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite "tests under sanitizers" "$build_root/sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLMOOR_SANITIZE=ON

echo "=== fuzzing"
fuzz="$build_root/fuzz"
CXX=clang++ step "fuzzing: configuring" configure "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMOOR_FUZZ=ON \
    && step "fuzzing: building" cmake --build "$fuzz" --target fuzz_item_reader -j "$jobs" \
    && run_ctest "fuzzing" --test-dir "$fuzz" -R '^fuzz_item_reader$' --output-on-failure -V
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

# The Windows executable, built twice in two folders (the first time with the widget suites built
# as Windows programs) on Debian 13 whatever this machine runs (in the Debian 13 root on Debian
# 12), as the release makes it, is tested under this machine's Wine, and Setup under both Debians'.
win_options=()
earlier_version=0.0.1 # Setup's upgrade is tested from this version
if [[ $where != --part ]]; then
    echo "=== the Windows executable"
    if step "the Windows executable" on_debian_13 env QUILLMOOR_WIN_TESTS=1 bash scripts/build_win.sh \
        "$build_root/win/build" "$build_root/win/quillmoor-assistant.exe"; then
        win_options=(-DQUILLMOOR_WIN_EXE="$build_root/win/quillmoor-assistant.exe"
            -DQUILLMOOR_WIN_TESTS="$build_root/win/build/tests")
        step "the Windows executable, again" on_debian_13 bash scripts/build_win.sh "$build_root/win/again" \
            "$build_root/win/again/quillmoor-assistant.exe" \
            && win_options+=(-DQUILLMOOR_WIN_EXE_AGAIN="$build_root/win/again/quillmoor-assistant.exe")
        # Setup, and an earlier version's to upgrade from, made of that .exe; their suite runs here
        # and in the other Debian's root, under its Wine.
        echo "=== Setup for Windows"
        export QUILLMOOR_WIN_SETUPS=$build_root/win/setups
        rm -f "$QUILLMOOR_WIN_SETUPS/quillmoor-assistant.exe"
        step "Setup for Windows" on_debian_13 bash scripts/package_win.sh \
            "$build_root/win/quillmoor-assistant.exe" "$QUILLMOOR_WIN_SETUPS" \
            && step "Setup for Windows, an earlier version" on_debian_13 bash scripts/package_win.sh \
                "$build_root/win/quillmoor-assistant.exe" "$QUILLMOOR_WIN_SETUPS/earlier" "$earlier_version" \
            && cp "$build_root/win/quillmoor-assistant.exe" "$QUILLMOOR_WIN_SETUPS/"
    fi
fi
if [[ -n ${QUILLMOOR_WIN_SETUPS:-} && -f $QUILLMOOR_WIN_SETUPS/quillmoor-assistant.exe ]]; then
    win_options+=(-DQUILLMOOR_WIN_SETUP="$QUILLMOOR_WIN_SETUPS/quillmoor-assistant-$(project_version)-setup.exe"
        -DQUILLMOOR_WIN_SETUP_EARLIER="$QUILLMOOR_WIN_SETUPS/earlier/quillmoor-assistant-$earlier_version-setup.exe"
        -DQUILLMOOR_WIN_SETUP_EXE="$QUILLMOOR_WIN_SETUPS/quillmoor-assistant.exe")
fi

run_suite "tests" "$build_root/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${win_options[@]}"

# The release command twice, on this Debian and in the other's root: the same bytes.
if [[ $where == both ]]; then
    echo "=== the release, twice"
    # Should making the root have failed, the release makes it again, and says why if it cannot.
    wait "$prepare" || echo "the other Debian's root was not ready: it is made again" >&2
    step "the release" bash "$project_root/tests/package/check_release.sh" "$build_root/release-check" || true
fi

# A suite that failed without a count of its own still counts as one failure.
[[ ${#failed[@]} -gt 0 && $failed_count -eq 0 ]] && failed_count=1
closing="$release: $passed_count passed, $failed_count failed"
[[ ${#failed[@]} -gt 0 ]] && echo "FAILED on $release: ${failed[*]}" >&2

if [[ $where == both ]]; then
    echo "=== the other Debian"
    cat "$prepare_log"
    other_log=$(mktemp)
    other_status=0
    bash "$project_root/scripts/other_debian.sh" bash scripts/test.sh --part 2>&1 | tee "$other_log" || other_status=$?
    other_closing=$(grep -E '^Debian [^:]*: [0-9]+ passed, [0-9]+ failed$' "$other_log" | tail -n 1 || true)
    echo "$closing"
    echo "${other_closing:-the other Debian: no closing line (status $other_status)}"
    # A run without a closing line, or one that failed with no failure counted, counts as one.
    other_passed=0 other_failed=1
    if [[ $other_closing =~ ([0-9]+)\ passed,\ ([0-9]+)\ failed$ ]]; then
        other_passed=${BASH_REMATCH[1]} other_failed=${BASH_REMATCH[2]}
    fi
    [[ $other_status -ne 0 && $other_failed -eq 0 ]] && other_failed=1
    echo "tests: $((passed_count + other_passed)) passed, $((failed_count + other_failed)) failed"
    [[ $((failed_count + other_failed)) -eq 0 ]]
else
    echo "$closing"
    [[ $where == --here ]] && echo "tests: $passed_count passed, $failed_count failed"
    [[ $failed_count -eq 0 ]]
fi
