#!/usr/bin/env bash
# Runs a Wayland end-to-end test as an unprivileged user, since sway refuses to run as root. The
# test, the assistant and the files the test reads are copied into a folder that user can reach
# (the project may lie in root's own home); the screenshots it leaves are copied back. As any other
# user the test simply runs.
#   with_wayland_user.sh TEST ASSISTANT ARTIFACTS_FOLDER [TEST_ARGUMENTS...]
set -euo pipefail
test_binary=$1
assistant=$2
artifacts=$3
shift 3
mkdir -p "$artifacts"
if [[ $(id -u) -ne 0 ]]; then
    exec env QT_QPA_PLATFORM=offscreen QUILLMOOR_ASSISTANT="$assistant" E2E_ARTIFACTS_DIR="$artifacts" \
        "$test_binary" "$@"
fi
place=$(mktemp -d)
trap 'rm -rf "$place"' EXIT
chmod 755 "$place"
cp "$test_binary" "$assistant" "$place/"
install -d -o nobody -g nogroup "$place/artifacts" "$place/home"

# The sanitizers' settings go along, their suppressions file copied beside the test. Stacks are
# unwound the slow way: the leak Mesa's EGL driver keeps is only seen to be Mesa's through frames
# without frame pointers.
passed=()
[[ -n ${ASAN_OPTIONS:-} ]] && passed+=("ASAN_OPTIONS=$ASAN_OPTIONS:fast_unwind_on_malloc=0")
[[ -n ${UBSAN_OPTIONS:-} ]] && passed+=("UBSAN_OPTIONS=$UBSAN_OPTIONS")
if [[ -n ${LSAN_OPTIONS:-} ]]; then
    suppressions=
    IFS=: read -ra lsan_options <<<"$LSAN_OPTIONS"
    for option in "${lsan_options[@]}"; do
        [[ $option == suppressions=* ]] && suppressions=${option#suppressions=}
    done
    if [[ -n $suppressions ]]; then
        cp "$suppressions" "$place/lsan.supp"
        passed+=("LSAN_OPTIONS=${LSAN_OPTIONS//$suppressions/$place/lsan.supp}")
    else
        passed+=("LSAN_OPTIONS=$LSAN_OPTIONS")
    fi
fi

# The files the test reads go along too: its font setups and the title picture it compares with.
for variable in FONTCONFIG_FILE QUILLMOOR_FONTS_NOTO QUILLMOOR_TITLE_PICTURE; do
    [[ -n ${!variable:-} ]] || continue
    cp "${!variable}" "$place/$variable"
    passed+=("$variable=$place/$variable")
done

status=0
setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env -- \
    env PATH=/usr/local/bin:/usr/bin:/bin HOME="$place/home" TMPDIR=/tmp QT_QPA_PLATFORM=offscreen \
    QUILLMOOR_ASSISTANT="$place/$(basename "$assistant")" E2E_ARTIFACTS_DIR="$place/artifacts" "${passed[@]}" \
    "$place/$(basename "$test_binary")" "$@" || status=$?
cp -r "$place/artifacts/." "$artifacts/" 2>/dev/null || true
exit "$status"
