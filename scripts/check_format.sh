#!/usr/bin/env bash
# Checks that every C++ source follows the committed .clang-format, and that no include in a C or
# C++ source climbs out of its folder with "../": the floors let a folder see only itself and those
# below it, through their names ("textfile/item_reader.h"), and a relative climb would slip past.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c')
else
    mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print)
fi
mapfile -t cpp < <(printf '%s\n' "${files[@]}" | grep -v '\.c$')
clang-format --dry-run --Werror "${cpp[@]}"
if climbing=$(grep -n -E '^\s*#\s*include\s*[<"][^>"]*\.\./' "${files[@]}"); then
    echo "code format: an include climbs out of its folder through ../; name the file from the top instead:" >&2
    echo "$climbing" >&2
    echo "0 passed, 1 failed"
    exit 1
fi
echo "code format: ${#cpp[@]} files follow .clang-format, and none of ${#files[@]} includes through ../"
echo "1 passed, 0 failed"
