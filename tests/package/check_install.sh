#!/usr/bin/env bash
# Installs the assistant into a temporary DESTDIR and checks what lands where, and validates the
# desktop entry and the metainfo as strictly as their tools can. The package has its own test.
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
    /usr/share/icons/hicolor/64x64/apps/org.example.QuillmoorAssistant.png
    /usr/share/icons/hicolor/128x128/apps/org.example.QuillmoorAssistant.png
    /usr/share/metainfo/org.example.QuillmoorAssistant.metainfo.xml
    /usr/share/man/man1/quillmoor-assistant.1
    /usr/share/quillmoor-assistant/samples/helptext.txt
    /usr/share/quillmoor-assistant/samples/defaults.txt
)
for file in "${expected[@]}"; do
    [[ -f $work/dest$file ]] || fail "not installed: $file"
done
[[ -x $work/dest$folder/quillmoor-assistant ]] || fail "the executable is not executable"
[[ $(readlink "$work/dest/usr/bin/quillmoor-assistant") == "$folder/quillmoor-assistant" ]] \
    || fail "the command on PATH does not lead to the assistant"
grep -q "^\.I $folder/helptext.txt" "$work/dest/usr/share/man/man1/quillmoor-assistant.1" \
    || fail "the manual page does not name the assistant's folder"
grep -q "own help" "$work/dest$folder/helptext.txt" || fail "the paint program's help was overwritten"
cmp -s "$work/dest$folder/defaults.txt" "$(dirname "$0")/../../samples/defaults.txt" || fail "sample defaults.txt"
grep -qx "Exec=$folder/quillmoor-assistant" "$work/dest/usr/share/applications/org.example.QuillmoorAssistant.desktop" \
    || fail "the desktop entry does not start the installed executable"
file_type=$(file -b "$work/dest/usr/share/icons/hicolor/32x32/apps/org.example.QuillmoorAssistant.png")
[[ $file_type == *"32 x 32"*"colormap"* ]] || fail "icon: $file_type"
for size in 64 128; do
    file_type=$(file -b "$work/dest/usr/share/icons/hicolor/${size}x$size/apps/org.example.QuillmoorAssistant.png")
    [[ $file_type == *"$size x $size"*"RGBA"* ]] || fail "icon at $size: $file_type"
done
# Hints count as failures too.
desktop_report=$(desktop-file-validate "$work/dest/usr/share/applications/org.example.QuillmoorAssistant.desktop" 2>&1) \
    || fail "desktop-file-validate: $desktop_report"
[[ -z $desktop_report ]] || fail "desktop-file-validate: $desktop_report"
# Pedantic: any error, warning or info fails; the one pedantic note left is the capitals in the
# component id, which is the desktop file's name and the Wayland app id. The developer is named in
# AppStream 1.0's <developer> tag, which the 0.16 of Debian 12 does not know yet and notes as an
# unknown tag; its <developer_name> is what 1.0 notes as given up.
appstreamcli validate --pedantic --no-net --format=yaml \
    "$work/dest/usr/share/metainfo/org.example.QuillmoorAssistant.metainfo.xml" >"$work/appstream" \
    || { cat "$work/appstream"; fail "appstreamcli"; }
# Each note as "tag hint", one a line.
notes=$(awk '/^- tag:/ { if (tag) print tag, hint; tag = $3; hint = "" } /^  hint:/ { hint = $2 }
             END { if (tag) print tag, hint }' "$work/appstream")
allowed='^cid-contains-uppercase-letter '
appstreamcli --version | grep -qE 'version: 0\.' && allowed+='|^unknown-tag developer$'
unexpected=$(grep -vE "$allowed" <<<"$notes" || true)
[[ -z $unexpected ]] || { cat "$work/appstream"; fail "appstreamcli: $unexpected"; }
# The paint program's files as copied from a Windows disk, in other letter cases, are its files
# too: kept, and no sample of the exact name hides them.
mkdir -p "$work/upper$folder"
printf 'HELP IN CAPITALS\r\n' >"$work/upper$folder/HELPTEXT.TXT"
printf '2\r\n0\r\n' >"$work/upper$folder/Defaults.Txt"
DESTDIR="$work/upper" cmake --install "$build" --prefix /usr >"$work/install-upper.log"
for name in helptext.txt defaults.txt; do
    [[ ! -e $work/upper$folder/$name ]] || fail "a sample $name went beside the paint program's own in other letter case"
done
[[ $(cat "$work/upper$folder/HELPTEXT.TXT") == $'HELP IN CAPITALS\r' ]] || fail "HELPTEXT.TXT was changed"
[[ $(cat "$work/upper$folder/Defaults.Txt") == $'2\r\n0\r' ]] || fail "Defaults.Txt was changed"
echo "installed into DESTDIR: ${#expected[@]} files, desktop entry and metainfo valid; the paint program's files kept in any letter case"

echo "1 passed, 0 failed"
