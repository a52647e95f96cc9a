#!/usr/bin/env bash
# Installs the assistant into a temporary DESTDIR and checks what lands where, validates the
# desktop entry and the metainfo, then builds the .deb and checks its contents, its dependencies,
# and that dpkg installs and removes it cleanly (into a private root, so the machine is untouched).
#   check_install.sh BUILD_DIR FOLDER
set -euo pipefail
build=$1
folder=$2 # where the executable and its files go, as configured
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A folder that already holds the paint program's own help keeps it.
mkdir -p "$work/dest$folder"
printf 'The paint program'"'"'s own help\r\n' >"$work/dest$folder/helptext.txt"
DESTDIR="$work/dest" cmake --install "$build" --prefix /usr >"$work/install.log"

expected=(
    "$folder/quillmoor-assistant"
    "$folder/helptext.txt"
    "$folder/defaults.txt"
    /usr/share/applications/org.example.QuillmoorAssistant.desktop
    /usr/share/icons/hicolor/32x32/apps/org.example.QuillmoorAssistant.png
    /usr/share/metainfo/org.example.QuillmoorAssistant.metainfo.xml
)
for file in "${expected[@]}"; do
    [[ -f $work/dest$file ]] || fail "not installed: $file"
done
[[ -x $work/dest$folder/quillmoor-assistant ]] || fail "the executable is not executable"
grep -q "own help" "$work/dest$folder/helptext.txt" || fail "the paint program's help was overwritten"
cmp -s "$work/dest$folder/defaults.txt" "$(dirname "$0")/../../samples/defaults.txt" || fail "sample defaults.txt"
grep -qx "Exec=$folder/quillmoor-assistant" "$work/dest/usr/share/applications/org.example.QuillmoorAssistant.desktop" \
    || fail "the desktop entry does not start the installed executable"
file_type=$(file -b "$work/dest/usr/share/icons/hicolor/32x32/apps/org.example.QuillmoorAssistant.png")
[[ $file_type == *"32 x 32"*"colormap"* ]] || fail "icon: $file_type"
desktop-file-validate "$work/dest/usr/share/applications/org.example.QuillmoorAssistant.desktop"
appstreamcli validate --no-net "$work/dest/usr/share/metainfo/org.example.QuillmoorAssistant.metainfo.xml"
echo "installed into DESTDIR: ${#expected[@]} files, desktop entry and metainfo valid"

(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/package/quillmoor-assistant_*.deb)
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$work/contents"
for file in "${expected[@]}"; do
    grep -qx "$file" "$work/contents" || fail "not in the package: $file"
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "package dependencies: $depends"
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libxcb1; do
    [[ $depends == *"$library"* ]] || fail "missing dependency $library"
done
# Every dependency is a real package, installed here where the assistant runs.
for dependency in $(echo "$depends" | tr ',' '\n' | sed 's/(.*)//; s/|.*//' | xargs); do
    dpkg-query -W -f='${Status}' "$dependency" 2>/dev/null | grep -q 'install ok installed' \
        || fail "dependency not installed here: $dependency"
done

root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i"; }
for file in "${expected[@]}"; do
    [[ -f $root$file ]] || fail "dpkg did not install $file"
done
dpkg --root="$root" -r quillmoor-assistant >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -r"; }
left=$(find "$root" -mindepth 1 -not -path "$root/var" -not -path "$root/var/*")
[[ -z $left ]] || fail "left behind after dpkg -r: $left"
echo "package $(basename "$deb"): installs and removes cleanly"
echo "1 passed, 0 failed"
