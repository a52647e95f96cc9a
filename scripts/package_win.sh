#!/usr/bin/env bash
# Makes the Windows downloads from the assistant's .exe: quillmoor-assistant-<version>-setup.exe
# (NSIS, packaging/win/setup.nsi) and quillmoor-assistant-<version>-windows-x64.zip (the .exe,
# README.txt and the licences of everything the static .exe carries). The same inputs give the same
# bytes. Where QUILLMOOR_SIGN_CERT names a PKCS#12 certificate (its password in
# QUILLMOOR_SIGN_PASSWORD), the .exe and Setup are signed with osslsigncode, at the last commit's
# time; unsigned otherwise.
#   package_win.sh EXE OUTPUT_FOLDER [VERSION]     (VERSION: the project's, unless given)
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${tier_exe[@]}"
[[ -n ${QUILLMOOR_ONLY_INSTALL:-} ]] && exit 0
[[ $# -ge 2 ]] || { echo "usage: package_win.sh EXE OUTPUT_FOLDER [VERSION]" >&2; exit 2; }
exe=$1
out=$(mkdir -p "$2" && cd "$2" && pwd)
version=${3:-$(project_version)}
[[ -f $exe ]] || { echo "package_win: no $exe" >&2; exit 1; }
qt=$(bash "$project_root/scripts/win_qt.sh" | tail -n 1)
# The icon the Windows build made (the same bytes in every build folder).
icon=
for candidate in "$(dirname "$exe")/build/assets/icon.ico" "$(dirname "$exe")/assets/icon.ico" \
    "$build_root/win/build/assets/icon.ico"; do
    [[ -z $icon && -f $candidate ]] && icon=$(realpath "$candidate")
done
[[ -n $icon ]] || { echo "package_win: no icon.ico from the Windows build beside $exe" >&2; exit 1; }
side=$(dirname "$icon")/setup-side.bmp
[[ -f $side ]] || { echo "package_win: no setup-side.bmp beside $icon" >&2; exit 1; }
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$project_root" log -1 --format=%ct 2>/dev/null || stat -c %Y "$project_root/CMakeLists.txt")}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sign() { # FILE: signed in place, when a certificate is given
    [[ -n ${QUILLMOOR_SIGN_CERT:-} ]] || return 0
    local password=$work/password
    # The password goes to osslsigncode in a file of the caller's alone, never on a command line;
    # QUILLMOOR_SIGN_PASSWORD_FILE names such a file (scripts/other_debian.sh makes one).
    if [[ -n ${QUILLMOOR_SIGN_PASSWORD_FILE:-} ]]; then
        (umask 077 && cp "$QUILLMOOR_SIGN_PASSWORD_FILE" "$password")
    else
        (umask 077 && printf '%s' "${QUILLMOOR_SIGN_PASSWORD:-}" >"$password")
    fi
    osslsigncode sign -pkcs12 "$QUILLMOOR_SIGN_CERT" -readpass "$password" -h sha256 \
        -n "Quillmoor Assistant" -time "$SOURCE_DATE_EPOCH" -in "$1" -out "$1.signed" >/dev/null
    rm -f "$password"
    mv "$1.signed" "$1"
}
crlf() { sed 's/\r*$/\r/'; } # text for Notepad: every line ended by CR LF

cp "$exe" "$work/quillmoor-assistant.exe"
sign "$work/quillmoor-assistant.exe"

# The licences: the assistant's, Qt's (its copyright file holds those of zlib, libpng, PCRE2,
# HarfBuzz and double-conversion), the MinGW-w64 runtime's and GCC's runtime libraries'.
licences=$work/licences
mkdir -p "$licences"
crlf <"$project_root/LICENSE" >"$licences/LICENSE.txt"
crlf <"$qt/share/licenses/LICENSES/LGPL-3.0-only.txt" >"$licences/LGPL-3.0-only.txt"
crlf <"$qt/share/licenses/LICENSES/GPL-3.0-only.txt" >"$licences/GPL-3.0-only.txt"
crlf <"$qt/share/licenses/qt6-base.copyright" >"$licences/Qt.copyright.txt"
crlf </usr/share/doc/mingw-w64-common/copyright >"$licences/MinGW-w64.copyright.txt"
crlf </usr/share/doc/gcc-mingw-w64-base/copyright >"$licences/GCC.copyright.txt"
source_of() { dpkg-query -W -f='${source:Package} ${source:Version}' "$1"; }
qt_source=$(source_of qt6-base-dev)
cat <<EOF | crlf >"$licences/SOURCE.txt"
The complete corresponding source of quillmoor-assistant.exe $version
=====================================================================

The assistant: quillmoor-assistant-$version.tar.gz, published beside this
file's zip and Setup; it builds the .exe with scripts/build_win.sh on
Debian (see docs/win.md in it).

Qt, linked statically under the GNU LGPL version 3 (LGPL-3.0-only.txt, which
refers to GPL-3.0-only.txt), with its own copies of zlib, libpng, PCRE2,
HarfBuzz and double-conversion (Qt.copyright.txt): Debian's source package
$qt_source, as "apt-get source ${qt_source/ /=}" gives it, configured with

  $(bash "$project_root/scripts/win_qt.sh" --configure-line)

The compiler runtime (libgcc, libstdc++, winpthreads), linked statically: Debian's
source packages $(source_of gcc-mingw-w64-base) (GCC.copyright.txt: the GCC Runtime
Library Exception) and $(source_of mingw-w64-common) (MinGW-w64.copyright.txt).

To relink the assistant with a Qt of your own: build that Qt for Windows, static,
from the source above or a changed copy of it, then build the assistant against
it with CMake, giving Qt's toolchain file (lib/cmake/Qt6/qt.toolchain.cmake) as
CMAKE_TOOLCHAIN_FILE and the assistant's packaging/win/mingw-w64-x86_64.cmake
as QT_CHAINLOAD_TOOLCHAIN_FILE, as scripts/build_win.sh does. The object files
of the assistant are made from its source by the same commands.
EOF
qt_version=${qt_source#* }
qt_version=${qt_version%%+*}
# A title's underline is as long as the title once the version stands in it.
sed -e "s/@VERSION@/$version/g" -e "s/@QT_VERSION@/$qt_version/g" "$project_root/packaging/win/README.txt" \
    | awk '/^(=+|-+)$/ && length(previous) > 0 {
               line = ""
               while (length(line) < length(previous)) line = line substr($0, 1, 1)
               print line; previous = line; next
           }
           { print; previous = $0 }' \
    | crlf >"$work/README.txt"
find "$work" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

setup=$out/quillmoor-assistant-$version-setup.exe
makensis -V2 -WX -DVERSION="$version" -DEXE="$work/quillmoor-assistant.exe" -DICON="$icon" -DSIDE="$side" \
    -DLICENCES="$licences" -DOUTFILE="$setup" "$project_root/packaging/win/setup.nsi" >"$work/makensis.log" 2>&1 \
    || { cat "$work/makensis.log" >&2; exit 1; }
sign "$setup"

# The zip by Python's zipfile: names in order, the last commit's time, no owner or extra fields,
# all in one folder named for the version, as an unpacked zip should be.
zip=$out/quillmoor-assistant-$version-windows-x64.zip
python3 - "$work" "$zip" "quillmoor-assistant-$version" <<'EOF'
import os, sys, time, zipfile
root, target, top = sys.argv[1], sys.argv[2], sys.argv[3]
stamp = time.gmtime(max(int(os.environ["SOURCE_DATE_EPOCH"]), 315532800))[:6]
names = ["quillmoor-assistant.exe", "README.txt"] + sorted(
    "licences/" + name for name in os.listdir(os.path.join(root, "licences")))
with zipfile.ZipFile(target + ".part", "w") as archive:
    for name in names:
        entry = zipfile.ZipInfo(top + "/" + name, stamp)
        entry.compress_type = zipfile.ZIP_DEFLATED
        entry.create_system = 0
        entry.external_attr = 0x20  # FILE_ATTRIBUTE_ARCHIVE, as Windows' own zips have
        with open(os.path.join(root, name), "rb") as source:
            archive.writestr(entry, source.read(), compresslevel=9)
os.replace(target + ".part", target)
EOF
for made in "$setup" "$zip"; do
    echo "$made: $(stat -c %s "$made") bytes, SHA-256 $(sha256sum "$made" | cut -d' ' -f1)"
done
