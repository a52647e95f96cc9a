#!/usr/bin/env bash
# Makes the static Qt for 64-bit Windows that the assistant's .exe is built against, from Debian's
# own qt6-base source: the same Qt version as this machine's, whose host tools (moc, rcc, uic) the
# cross build uses. The source comes through a deb-src entry made from the mirror apt already uses,
# kept in a private apt state, so the machine's own apt setup is left as it was. The installed Qt
# is kept under /var/cache/quillmoor-assistant/win-qt/, keyed by the Qt version and the
# configure line, and made again when it is missing or incomplete. Prints its folder last. With
# QUILLMOOR_ONLY_INSTALL set (a Debian root's first, networked pass) it installs the packages and
# fetches the source, and builds nothing.
#   win_qt.sh
#   win_qt.sh --configure-line    only the line Qt's configure is given
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${tier_build[@]}" "${tier_widget[@]}" "${tier_win_build[@]}"

source_version=$(dpkg-query -W -f='${Source:Version}' qt6-base-dev)
qt_version=${source_version%%+*}
# Only what the assistant and its tests need, and nothing that needs a library Debian has no
# Windows build of. Debian's source leaves out src/3rdparty/wintab, hence no tablet events.
configure_line=(-static -static-runtime -release -xplatform win32-g++ -qt-host-path /usr
    -nomake examples -nomake tests -no-opengl -no-dbus -no-icu -no-zstd -no-freetype
    -no-libjpeg -no-gif -qt-zlib -qt-pcre -qt-libpng -qt-harfbuzz -qt-doubleconversion
    -no-feature-network -no-feature-sql -no-feature-xml -no-feature-concurrent
    -no-feature-printsupport -no-feature-tabletevent)
# Qt 6.8 (Debian 13) compiles its sources in batches, a unity build, with a third less compiling.
# Debian 12's Qt 6.4 has no such option.
dpkg --compare-versions "$qt_version" ge 6.8 && configure_line+=(-unity-build)
# Asked for the configure line alone (the zip's SOURCE.txt names it), it says it and stops.
if [[ ${1:-} == --configure-line ]]; then
    echo "${configure_line[*]}"
    exit 0
fi
key=$(printf '%s\n' "$source_version" "${configure_line[@]}" \
    "$(x86_64-w64-mingw32-g++-posix -dumpfullversion)" | sha256sum | cut -c1-12)

cache=${QUILLMOOR_WIN_QT_CACHE:-/var/cache/quillmoor-assistant/win-qt}
prefix=$cache/qt-$qt_version-$key
if [[ -f $prefix/.quillmoor-complete && -x $prefix/bin/qt-cmake && -f $prefix/lib/libQt6Widgets.a ]]; then
    echo "$prefix"
    exit 0
fi

mkdir -p "$cache"
exec {lock}>"$cache/.lock"
if ! flock -n "$lock"; then
    echo "win_qt: waiting for another run that makes the Windows Qt" >&2
    flock "$lock"
    if [[ -f $prefix/.quillmoor-complete ]]; then
        echo "$prefix"
        exit 0
    fi
fi

work=$cache/work-$key
# The source, fetched once: a pass with the network may fetch it for a build without.
fetch_source() {
    rm -rf --one-file-system "$work"
    mkdir -p "$work/apt/lists/partial" "$work/apt/archives/partial" "$work/source"

    # The mirror and suites of this machine's own apt sources, as deb-src lines.
    this=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    mirror_of_this_machine "$this" >"$work/mirrors"
    [[ -s $work/mirrors ]] || { echo "win_qt: no mirror for $this in apt's sources" >&2; exit 1; }
    mirror=$(head -n 1 "$work/mirrors")
    printf 'deb-src %s %s main\ndeb-src %s %s-updates main\n' "$mirror" "$this" "$mirror" "$this" \
        >"$work/apt/sources.list"
    apt_private=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache::Archives=$work/apt/archives"
        -o APT::Sandbox::User=root)
    apt-get "${apt_private[@]}" update -qq
    (cd "$work/source" && apt-get "${apt_private[@]}" source -qq "qt6-base=$source_version" >/dev/null)
    touch "$work/.source-complete"
}
[[ -f $work/.source-complete ]] || fetch_source
[[ -n ${QUILLMOOR_ONLY_INSTALL:-} ]] && exit 0
tree=$(find "$work/source" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
[[ -n $tree && -x $tree/configure ]] || { echo "win_qt: the qt6-base source did not unpack" >&2; exit 1; }

echo "Making Qt $qt_version for Windows (static) in $prefix; this takes a while, once" >&2
rm -rf --one-file-system "$prefix" "$work/build"

# Build paths are mapped, so that what the .exe takes from Qt is the same on every machine.
mkdir -p "$work/build"
(cd "$work/build" && "$tree/configure" -prefix "$prefix" "${configure_line[@]}" -- -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$project_root/packaging/win/mingw-w64-x86_64.cmake" \
    -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
    -DCMAKE_C_FLAGS="-ffile-prefix-map=$tree=qtbase" -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$tree=qtbase" \
    >"$work/configure.log" 2>&1) || { tail -n 40 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" --parallel "$jobs" >"$work/build.log" 2>&1 \
    || { grep -m 20 -B 2 -A 8 'error' "$work/build.log" >&2 || tail -n 40 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >"$work/install.log" 2>&1 || { tail -n 20 "$work/install.log" >&2; exit 1; }
# The licences of the source package go with the Qt built from it.
mkdir -p "$prefix/share/licenses"
cp "$tree/debian/copyright" "$prefix/share/licenses/qt6-base.copyright"
cp -r "$tree/LICENSES" "$prefix/share/licenses/" 2>/dev/null || true
touch "$prefix/.quillmoor-complete"
rm -rf --one-file-system "$work"
echo "$prefix"
