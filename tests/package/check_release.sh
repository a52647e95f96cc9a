#!/usr/bin/env bash
# The release command, run twice into two folders: each folder holds every download and its
# SHA256SUMS, which holds for it, and the two are the same byte for byte.
#   check_release.sh WORK_FOLDER
set -euo pipefail
project=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=scripts/common.sh
source "$project/scripts/common.sh"
work=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
version=$(project_version)
# What is checked is that two runs agree, on a checkout with changes too (its source archive is then
# the last commit's): the release command is told to go on with them.
if [[ -n $(git -C "$project" status --porcelain --untracked-files=no) ]]; then
    echo "check_release: the checkout has uncommitted changes; its source archive is the last commit's"
fi
export QUILLMOOR_RELEASE_UNCOMMITTED=1
rm -rf "$work"
bash "$project/scripts/release.sh" "$work/first" >/dev/null
bash "$project/scripts/release.sh" "$work/second" >/dev/null
expected="SHA256SUMS
quillmoor-assistant-$version-setup.exe
quillmoor-assistant-$version-windows-x64.zip
quillmoor-assistant-$version.tar.gz
quillmoor-assistant_${version}_debian12_amd64.deb
quillmoor-assistant_${version}_debian13_amd64.deb"
for folder in first second; do
    [[ $(cd "$work/$folder" && LC_ALL=C ls) == "$expected" ]] || fail "$folder holds $(ls "$work/$folder" | tr '\n' ' ')"
    (cd "$work/$folder" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not hold in $folder"
done
while read -r name; do
    cmp "$work/first/$name" "$work/second/$name" || fail "two runs differ: $name"
done <<<"$expected"
# The zip unpacks into one folder named for the version, and every text file in it is CR LF, as
# Notepad shows it, and the README's titles are underlined as long as they are.
python3 - "$work/first/quillmoor-assistant-$version-windows-x64.zip" "quillmoor-assistant-$version/" <<'EOF' \
    || fail "the zip is not laid out for Windows"
import sys, zipfile
archive, top = zipfile.ZipFile(sys.argv[1]), sys.argv[2]
for entry in archive.infolist():
    if not entry.filename.startswith(top):
        sys.exit(entry.filename + " lies outside " + top)
    if not entry.filename.endswith(".txt"):
        continue
    lines = archive.read(entry).split(b"\n")
    if lines[-1] != b"" or any(not line.endswith(b"\r") for line in lines[:-1]):
        sys.exit(entry.filename + " has a line not ended by CR LF")
    for title, under in zip(lines, lines[1:]) if entry.filename.endswith("/README.txt") else ():
        mark = under.rstrip(b"\r")
        if mark and set(mark) <= set(b"=-") and len(under) != len(title):
            sys.exit(entry.filename + ": the underline of " + title.decode(errors="replace").rstrip() + " is not as long")
EOF
cat "$work/first/SHA256SUMS"
echo "release: two runs give the same bytes"
