# shellcheck shell=bash
# Shared by the run and test commands: where the project lies, and installing the Debian packages
# a step needs, once, only those that are missing.
project_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Where builds go: build/, or build/<release>/ for a Debian root of another release that shares
# the project's folder.
# shellcheck disable=SC2034 # used by the scripts that source this one
build_root=$project_root/build${QUILLMOOR_BUILD_SUFFIX:+/$QUILLMOOR_BUILD_SUFFIX}

# shellcheck source=scripts/packages.sh
. "$project_root/scripts/packages.sh"

install_packages() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [[ ${#missing[@]} -eq 0 ]] && return 0
    local sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    echo "Installing ${missing[*]}" >&2
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# CMake keeps what a build folder was first configured with (its generator, its toolchain and the
# Qt found through it): a folder whose cache lacks the line LINE is removed, to be made afresh.
forget_build_without() { # BUILD_DIR LINE
    if [[ -f $1/CMakeCache.txt ]] && ! grep -qxF "$2" "$1/CMakeCache.txt"; then
        rm -rf --one-file-system "$1"
    fi
}

# Wine's 32-bit part (wine32:i386) comes from the i386 architecture, added to dpkg once.
enable_i386() {
    dpkg --print-foreign-architectures | grep -qx i386 && return 0
    local sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    echo "Adding the i386 architecture for Wine's 32-bit part" >&2
    "${sudo[@]}" dpkg --add-architecture i386
}

# The mirrors of the main archive for a suite (SUITE) in apt's sources, in either format,
# the first one first.
mirror_of_this_machine() { # SUITE
    local this=$1 file
    for file in /etc/apt/sources.list.d/*.sources; do
        [[ -f $file ]] || continue
        awk -v suite="$this" '
            /^$/ { if (uris && suites ~ "(^| )" suite "( |$)" && types ~ /deb( |$)/) { print uris; exit } uris = suites = types = "" }
            /^URIs:/ { uris = $2 } /^Suites:/ { $1 = ""; suites = $0 } /^Types:/ { $1 = ""; types = $0 }
            END { if (uris && suites ~ "(^| )" suite "( |$)" && types ~ /deb( |$)/) print uris }' "$file"
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f $file ]] || continue
        sed -nE "s/^deb +(\[[^]]*\] +)?([^ ]+) +$this( .*)?$/\2/p" "$file"
    done
}

# Runs a command of the project, in the project's folder, on Debian 13: here on a Debian 13
# machine, else in the Debian 13 root (scripts/other_debian.sh), which sees the project's folder
# alone. The Windows files are made so, with Debian 13's MinGW-w64, Qt and NSIS, whatever Debian
# the machine runs: the same bytes from either.
on_debian_13() { # COMMAND [ARGS...]
    if [[ $(. /etc/os-release && echo "${VERSION_CODENAME:-}") == trixie ]]; then
        (cd "$project_root" && "$@")
    else
        bash "$project_root/scripts/other_debian.sh" "$@"
    fi
}

# The one version: the project's, in the top CMakeLists.txt.
project_version() {
    sed -n 's/^project(QuillmoorAssistant VERSION \([0-9.]*\) .*/\1/p' "$project_root/CMakeLists.txt"
}

# shellcheck disable=SC2034 # used by the scripts that source this one
jobs=$(nproc 2>/dev/null || echo 2)
