#!/usr/bin/env bash
# Checks that every C++ source follows the committed .clang-format, and that no include in a C or
# C++ source climbs out of its folder with "../": the floors let a folder see only itself and those
# below it, through their names ("textfile/item_reader.h"), and a relative climb would slip past.
# And that shellcheck finds no warning in the shell scripts.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c')
    mapfile -t scripts < <(git ls-files '*.sh' .ci/run)
else
    mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print)
    mapfile -t scripts < <(find . -path ./build -prune -o -name '*.sh' -print; echo .ci/run)
fi
mapfile -t cpp < <(printf '%s\n' "${files[@]}" | grep -v '\.c$')
clang-format --dry-run --Werror "${cpp[@]}"
if climbing=$(grep -n -E '^\s*#\s*include\s*[<"][^>"]*\.\./' "${files[@]}"); then
    echo "code format: an include climbs out of its folder through ../; name the file from the top instead:" >&2
    echo "$climbing" >&2
    echo "0 passed, 1 failed"
    exit 1
fi
if ! command -v shellcheck >/dev/null; then
    echo "code format: shellcheck is missing (apt-get install shellcheck; scripts/test.sh installs it)" >&2
    echo "0 passed, 1 failed"
    exit 1
fi
if ! shellcheck -x -S warning "${scripts[@]}" >&2; then
    echo "code format: shellcheck finds warnings in the scripts" >&2
    echo "0 passed, 1 failed"
    exit 1
fi
echo "code format: ${#cpp[@]} files follow .clang-format, none of ${#files[@]} includes through ../, and" \
    "shellcheck finds no warning in ${#scripts[@]} scripts"
echo "1 passed, 0 failed"
