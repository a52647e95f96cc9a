#!/usr/bin/env bash
# Makes every download of a release in one folder, from a checkout without uncommitted changes, as
# root on Debian 12 or 13 (it installs what it needs; the Windows Qt and the other Debian's root
# are made once and kept, as for the test command):
#   quillmoor-assistant_<version>_debian12_amd64.deb    the Debian package, built on Debian 12
#   quillmoor-assistant_<version>_debian13_amd64.deb    and on Debian 13 (in the other's root)
#   quillmoor-assistant-<version>-setup.exe             Setup for Windows  } made on Debian 13,
#   quillmoor-assistant-<version>-windows-x64.zip       the .exe, README.txt } in its root on a
#                                                       and the licences     } Debian 12 machine
#   quillmoor-assistant-<version>.tar.gz                the source (git archive)
#   SHA256SUMS
# Run again on the same commit, it makes the same bytes. QUILLMOOR_SIGN_CERT and
# QUILLMOOR_SIGN_PASSWORD sign the Windows files (scripts/package_win.sh).
#   release.sh [OUTPUT_FOLDER]      (default: dist)
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${tier_build[@]}" "${tier_package[@]}"
version=$(project_version)
changelog=$(dpkg-parsechangelog -l "$project_root/debian/changelog" -S Version)
if [[ $changelog != "$version" ]]; then
    echo "release: CMakeLists.txt says version $version, debian/changelog's top entry $changelog" >&2
    exit 1
fi
# QUILLMOOR_RELEASE_UNCOMMITTED=1 lets the test command check a checkout with changes: the source
# archive is still the last commit's.
if [[ -n $(git -C "$project_root" status --porcelain --untracked-files=no) && -z ${QUILLMOOR_RELEASE_UNCOMMITTED:-} ]]; then
    echo "release: the checkout has uncommitted changes; a release is made of a commit alone" >&2
    exit 1
fi
out=$(mkdir -p "${1:-$project_root/dist}" && cd "${1:-$project_root/dist}" && pwd)
rm -f "$out"/quillmoor-assistant[_-]* "$out/SHA256SUMS"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

this=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
case $this in
bookworm) this_number=12 other=trixie other_number=13 ;;
trixie) this_number=13 other=bookworm other_number=12 ;;
*)
    echo "release: this is not Debian 12 or 13 (VERSION_CODENAME=$this)" >&2
    exit 1
    ;;
esac

# Both packages hold the same version; their file names say which Debian each was built on.
take_deb() { # FOLDER DEBIAN_NUMBER
    cp "$1/quillmoor-assistant_${version}_amd64.deb" "$out/quillmoor-assistant_${version}_debian$2_amd64.deb"
}
echo "=== the Debian $this_number package" >&2
bash "$project_root/scripts/build_deb.sh" "$work/deb" >/dev/null
take_deb "$work/deb" "$this_number"
echo "=== the Debian $other_number package, in a Debian $other root" >&2
other_deb=$build_root/$other/release-deb
rm -rf "$other_deb"
bash "$project_root/scripts/other_debian.sh" bash scripts/build_deb.sh "$other_deb" >/dev/null
take_deb "$other_deb" "$other_number"

# Made on Debian 13 whatever Debian this is (in its root on Debian 12), inside the project's folder,
# which the root shares: the same Windows files from either.
echo "=== the Windows downloads, on Debian 13" >&2
win=$build_root/win/release
rm -rf "$win/out"
on_debian_13 bash scripts/build_win.sh "$win/build" "$win/quillmoor-assistant.exe" >/dev/null
on_debian_13 bash scripts/package_win.sh "$win/quillmoor-assistant.exe" "$win/out" >/dev/null
cp "$win/out/quillmoor-assistant-$version-setup.exe" "$win/out/quillmoor-assistant-$version-windows-x64.zip" "$out/"

echo "=== the source" >&2
git -C "$project_root" archive --format=tar --prefix="quillmoor-assistant-$version/" HEAD \
    | gzip -9n >"$out/quillmoor-assistant-$version.tar.gz"

(cd "$out" && sha256sum -- quillmoor-assistant[_-]* >SHA256SUMS)
cat "$out/SHA256SUMS"
