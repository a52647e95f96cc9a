#!/usr/bin/env bash
# The Debian package as Debian's own tools judge it:
# - two builds of the same sources, in two folders and at two times, give the same bytes;
# - lintian finds no error and no warning, and the one override it is given is the one for /opt;
# - hardening-check says yes to every protection of the packaged executable;
# - installed by dpkg with its maintainer scripts into a private root (the machine itself stays as
#   it is), the paint program's own helptext.txt and defaults.txt stay byte for byte through an
#   install, the same install again, a remove and a purge; on a fresh root the samples land beside
#   the assistant, and a purge takes away only the ones nobody changed.
set -euo pipefail
project=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Build-Depends names the build tier's packages of scripts/packages.sh, but the compiler and make,
# which every Debian build has.
# shellcheck source=scripts/packages.sh
. "$project/scripts/packages.sh"
wanted=$(printf '%s\n' "${tier_build[@]}" | grep -vxE 'make|g\+\+' | sort)
declared=$(sed -n '/^Build-Depends:/,/^[A-Z]/p' "$project/debian/control" | sed 's/^Build-Depends://' |
    tr ',' '\n' | sed 's/([^)]*)//; s/^ *//; s/ *$//' | grep -vE '^$|^debhelper-compat|^[A-Z]' | sort)
[[ $declared == "$wanted" ]] || fail "debian/control's Build-Depends ($(echo $declared)) is not the build tier ($(echo $wanted))"

# Two builds, each from a fresh copy of the sources in a temporary folder of its own.
bash "$project/scripts/build_deb.sh" "$work/first" >/dev/null
sleep 2
bash "$project/scripts/build_deb.sh" "$work/second" >/dev/null
for built in "$work"/first/*.deb; do
    cmp "$built" "$work/second/$(basename "$built")" || fail "two builds differ: $(basename "$built")"
done
(cd "$work/first" && sha256sum -- *.deb)
echo "two builds give the same bytes"
deb=$(ls "$work"/first/quillmoor-assistant_*.deb)
dbgsym=$(ls "$work"/first/quillmoor-assistant-dbgsym_*.deb) || fail "no debug symbols package"

# lintian judges; then again with the overrides shown (which then counts them as failures), so
# that an override other than the one for /opt is seen.
lintian --fail-on error,warning "$deb" "$dbgsym" || fail "lintian"
lintian --show-overrides "$deb" "$dbgsym" >"$work/lintian" 2>&1 || true
cat "$work/lintian"
if grep -E '^[EW]: ' "$work/lintian"; then fail "lintian reports an error or a warning"; fi
if grep -E '^O: ' "$work/lintian" | grep -v ' dir-or-file-in-opt '; then fail "an override other than /opt"; fi
grep -q '^O: .* dir-or-file-in-opt ' "$work/lintian" || fail "the override for /opt is not used"
echo "lintian: no error, no warning"

dpkg-deb -x "$deb" "$work/contents"
executable=$work/contents/opt/quillmoor/quillmoor-assistant
# Newer hardening-check (Debian 13) adds "Branch Protection", which it finds only as AArch64's
# BTI and PAC marks. On amd64 the same protection is -fcf-protection, which it reports as
# "Control flow integrity", checked below; the AArch64 check is left out where it cannot apply.
hardening_options=()
hardening_help=$(hardening-check --help 2>&1 || true)
if [[ $hardening_help == *--nobranchprotection* && $(dpkg --print-architecture) != arm64 ]]; then
    hardening_options+=(--nobranchprotection)
fi
hardening-check "${hardening_options[@]}" "$executable" | tee "$work/hardening" || true
if grep -E ': no' "$work/hardening" | grep -v '(ignored)$'; then fail "hardening-check says no"; fi
for protection in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
    "Read-only relocations" "Immediate binding" "Control flow integrity"; do
    grep -q "^ $protection: yes" "$work/hardening" || fail "hardening-check: $protection"
done
# hardening-check knows the stack probes of a frame of variable size only; the assistant has none,
# and its one large fixed frame (the file reader's 64 KiB buffer) is probed a page at a time by a
# loop it does not recognise: "unknown". The loop itself is looked for here.
if ! grep -q '^ Stack clash protection: yes' "$work/hardening"; then
    objdump -d -M intel --no-show-raw-insn "$executable" \
        | grep -A2 -E 'sub +rsp,0x1000$' | grep -q -E 'or +QWORD PTR \[rsp\],0x0' \
        || fail "no stack clash probes in the executable"
    echo " Stack clash protection: yes, by the page-by-page probe loop of a large frame"
fi
file -b "$executable" | grep -q ', stripped' || fail "the packaged executable is not stripped"
dpkg-deb -c "$deb" | grep -E '\./opt/quillmoor/(helptext|defaults)\.txt$' && fail "the package owns the paint program's files"
[[ $(dpkg-deb -f "$deb" Recommends) == *qt6-wayland* ]] || fail "qt6-wayland is not recommended"

# The About title is set in a narrow sans face. Every font package the package depends on, each
# alternative of it, must bring one of the faces the About window names, in this very release.
narrow_faces='^(Nimbus Sans Narrow|Liberation Sans Narrow)$'
font_packages=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/ //g' | grep '^fonts-' || true)
[[ -n $font_packages ]] || fail "the package depends on no font package"
for package in $font_packages; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
        || fail "the font package $package, a dependency, is not installed here to be looked at"
    dpkg -L "$package" | grep -E '\.(otf|ttf|t1|pfb)$' | while read -r face; do fc-scan --format '%{family}\n' "$face"; done \
        | tr ',' '\n' | grep -qE "$narrow_faces" || fail "the dependency $package brings no narrow face for the About title"
    echo "$package brings a narrow face for the About title"
done

# dpkg, maintainer scripts included, into a private root: the scripts run outside a chroot and find
# the root through DPKG_ROOT.
new_root() { # FOLDER: an empty root dpkg can install into
    mkdir -p "$1/var/lib/dpkg/info" "$1/var/lib/dpkg/updates" "$1/var/lib/dpkg/triggers"
    touch "$1/var/lib/dpkg/status"
}
in_root() { # ROOT DPKG_ARGUMENTS...
    local root=$1
    shift
    dpkg --root="$root" --force-script-chrootless --force-depends --log=/dev/null "$@" >>"$work/dpkg.log" 2>&1 \
        || { cat "$work/dpkg.log"; fail "dpkg $*"; }
}
samples=/usr/share/quillmoor-assistant/samples
folder=/opt/quillmoor

root=$work/with-paint-program
new_root "$root"
mkdir -p "$root$folder"
printf 'The paint program'"'"'s own help, line one\r\nand line two\r\n' >"$root$folder/helptext.txt"
printf '5\r\n0\r\n' >"$root$folder/defaults.txt"
cp "$root$folder/helptext.txt" "$work/own-help"
cp "$root$folder/defaults.txt" "$work/own-defaults"
paint_files_unchanged() { # STEP
    cmp -s "$root$folder/helptext.txt" "$work/own-help" || fail "$1 changed the paint program's helptext.txt"
    cmp -s "$root$folder/defaults.txt" "$work/own-defaults" || fail "$1 changed the paint program's defaults.txt"
}
in_root "$root" -i "$deb"
[[ -x $root$folder/quillmoor-assistant ]] || fail "install: no assistant"
paint_files_unchanged "install"
in_root "$root" -i "$deb"
paint_files_unchanged "the same install again"
in_root "$root" -r quillmoor-assistant
[[ ! -e $root$folder/quillmoor-assistant ]] || fail "remove left the assistant"
paint_files_unchanged "remove"
in_root "$root" -i "$deb"
in_root "$root" -P quillmoor-assistant
paint_files_unchanged "purge"
echo "the paint program's own files stay through install, reinstall, remove and purge"

# The same with the paint program's files in the letter case a Windows disk gives them: they are
# its files, and no sample of the exact name goes beside them, where it would hide them.
root=$work/with-upper-case-names
new_root "$root"
mkdir -p "$root$folder"
printf 'HELP IN CAPITALS\r\n' >"$root$folder/HELPTEXT.TXT"
printf '4\r\n1\r\n' >"$root$folder/Defaults.TXT"
cp "$root$folder/HELPTEXT.TXT" "$work/upper-help"
cp "$root$folder/Defaults.TXT" "$work/upper-defaults"
for step in "-i $deb" "-i $deb" "-r quillmoor-assistant" "-i $deb" "-P quillmoor-assistant"; do
    # shellcheck disable=SC2086
    in_root "$root" $step
    for name in helptext.txt defaults.txt; do
        [[ ! -e $root$folder/$name ]] || fail "dpkg $step put a sample $name beside the paint program's own"
    done
    cmp -s "$root$folder/HELPTEXT.TXT" "$work/upper-help" || fail "dpkg $step changed HELPTEXT.TXT"
    cmp -s "$root$folder/Defaults.TXT" "$work/upper-defaults" || fail "dpkg $step changed Defaults.TXT"
done
echo "and so do they in other letter cases, with no sample beside them"

root=$work/fresh
new_root "$root"
in_root "$root" -i "$deb"
for name in helptext.txt defaults.txt; do
    cmp -s "$root$folder/$name" "$project/samples/$name" || fail "a fresh install has no sample $name"
    cmp -s "$root$samples/$name" "$project/samples/$name" || fail "the package has no sample $name"
done
# The command on PATH, its manual page, and the version it gives.
[[ $(readlink "$root/usr/bin/quillmoor-assistant") == $folder/quillmoor-assistant ]] \
    || fail "/usr/bin/quillmoor-assistant does not lead to $folder/quillmoor-assistant"
man_page=$root/usr/share/man/man1/quillmoor-assistant.1.gz
[[ -f $man_page ]] || fail "no manual page"
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$man_page" 2>&1 >/dev/null)
[[ -z $man_warnings ]] || fail "man: $man_warnings"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$man_page" | grep -q 'EXIT STATUS' || fail "the manual page has no exit statuses"
package_version=$(dpkg-deb -f "$deb" Version)
[[ $("$root$folder/quillmoor-assistant" --version) == "quillmoor-assistant $package_version" ]] \
    || fail "--version does not give the package's version $package_version"
bash "$project/tests/package/start_through_link.sh" "$root" || fail "a start through the link"
echo "on PATH as quillmoor-assistant, with a manual page and the package's version"

in_root "$root" -P quillmoor-assistant
left=$(find "$root" -mindepth 1 -not -path "$root/var" -not -path "$root/var/lib" -not -path "$root/var/lib/dpkg*")
[[ -z $left ]] || fail "purge of an untouched install left: $left"

root=$work/fresh-then-changed
new_root "$root"
in_root "$root" -i "$deb"
printf '7\r\n1\r\n' >"$root$folder/defaults.txt"
in_root "$root" -r quillmoor-assistant
[[ -f $root$folder/helptext.txt && -f $root$folder/defaults.txt ]] || fail "remove took the samples"
in_root "$root" -P quillmoor-assistant
[[ ! -e $root$folder/helptext.txt ]] || fail "purge left the untouched sample"
[[ $(cat "$root$folder/defaults.txt") == $'7\r\n1\r' ]] || fail "purge took or changed a changed sample"
echo "a fresh install brings the samples; purge takes only the ones nobody changed"
echo "1 passed, 0 failed"
