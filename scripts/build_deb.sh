#!/usr/bin/env bash
# Builds the Debian package, quillmoor-assistant and its debug symbols (-dbgsym), with
# dpkg-buildpackage from a fresh copy of the sources in a folder of its own, so that nothing of an
# earlier build gets in. Timestamps come from the last commit, so two builds of one commit give the
# same bytes wherever and whenever they run.
#   bash scripts/build_deb.sh [OUTPUT_FOLDER]     (default: build/deb)
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${tier_build[@]}" "${tier_package[@]}"
[[ -n ${QUILLMOOR_ONLY_INSTALL:-} ]] && exit 0
out=$(mkdir -p "${1:-$build_root/deb}" && cd "${1:-$build_root/deb}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source="$work/quillmoor-assistant"
mkdir "$source"
if git -C "$project_root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # The files git tracks, as they stand in the working tree.
    (cd "$project_root" && git ls-files -z --cached | xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' _ |
        tar --null -T - -cf -) | tar -xf - -C "$source"
    SOURCE_DATE_EPOCH=$(git -C "$project_root" log -1 --format=%ct)
    export SOURCE_DATE_EPOCH
else
    # Outside git, dpkg-buildpackage takes the time of the newest changelog entry.
    (cd "$project_root" && tar --exclude=./build --exclude=./ready -cf - .) | tar -xf - -C "$source"
fi
# Every file of the copy bears the same time, so that a fresh clone builds what an old one does.
[[ -n ${SOURCE_DATE_EPOCH:-} ]] && find "$source" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
if ! (cd "$source" && dpkg-buildpackage -b -us -uc) >"$work/build.log" 2>&1; then
    tail -n 60 "$work/build.log" >&2
    echo "build_deb: dpkg-buildpackage failed" >&2
    exit 1
fi
cp "$work"/*.deb "$out/"
ls "$out"/*.deb
