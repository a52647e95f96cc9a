#!/usr/bin/env bash
# Builds the assistant for 64-bit Windows on Debian: one self-contained .exe (static Qt and compiler
# runtime, no DLL beside it), left in build/win/quillmoor-assistant.exe, with its size and
# SHA-256. The Windows Qt is made once by scripts/win_qt.sh from Debian's own qt6-base source.
#   build_win.sh [BUILD_FOLDER [EXE]]   the build goes there (default build/win/build), the
#                                           .exe to EXE (default build/win/quillmoor-assistant.exe)
# QUILLMOOR_WIN_TESTS=1 also builds the widget tests as Windows programs, and
# QUILLMOOR_WIN_BENCHMARKS=1 the benchmarks' bare window, beside the .exe as bare_window.exe.
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${tier_build[@]}" "${tier_widget[@]}" "${tier_win_build[@]}"
qt=$(bash "$project_root/scripts/win_qt.sh" | tail -n 1)
[[ -n ${QUILLMOOR_ONLY_INSTALL:-} ]] && exit 0

out=$build_root/win
build=${1:-$out/build}
exe=${2:-$out/quillmoor-assistant.exe}
mkdir -p "$out" "$(dirname "$exe")"
# A folder configured against another Windows Qt (made again with another configure line) would
# keep linking that one.
forget_build_without "$build" "Qt6_DIR:PATH=$qt/lib/cmake/Qt6"

# The picture generator runs here, so it is built for this machine.
host=$out/host
cmake -S "$project_root" -B "$host" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$host" --target make_assets -j "$jobs" >/dev/null

# The same bytes from any folder and at any time: build paths mapped, no timestamps.
# The last commit's time, or without git the time of the top CMakeLists.txt.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$project_root" log -1 --format=%ct 2>/dev/null || stat -c %Y "$project_root/CMakeLists.txt")}
# Qt's resource compiler stamps each file with its time unless told one.
export QT_RCC_SOURCE_DATE_OVERRIDE=$SOURCE_DATE_EPOCH
maps="-ffile-prefix-map=$project_root=. -ffile-prefix-map=$build=build"
# Debian's Qt (6.8 on Debian 13) leaves the plugins' packages out unless asked: a static build needs
# them, for its platform plugin and its style are linked into the .exe.
# Qt's toolchain file names the MinGW one by the path of the checkout that made the Windows Qt,
# which may be gone: this checkout's own is named instead.
cmake -S "$project_root" -B "$build" -G Ninja --no-warn-unused-cli \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" -DQT_SKIP_AUTO_PLUGIN_INCLUSION=OFF \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$project_root/packaging/win/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DQUILLMOOR_WERROR=ON \
    -DBUILD_TESTING="$([[ -n ${QUILLMOOR_WIN_TESTS:-} ]] && echo ON || echo OFF)" \
    -DQUILLMOOR_BENCHMARKS="$([[ -n ${QUILLMOOR_WIN_BENCHMARKS:-} ]] && echo ON || echo OFF)" \
    -DQUILLMOOR_MAKE_ASSETS="$host/make_assets" \
    -DCMAKE_CXX_FLAGS="$maps" -DCMAKE_C_FLAGS="$maps" >/dev/null
cmake --build "$build" -j "$jobs"
if [[ -n ${QUILLMOOR_WIN_BENCHMARKS:-} ]]; then
    cmake --build "$build" --target bare_window -j "$jobs"
    x86_64-w64-mingw32-strip -o "$(dirname "$exe")/bare_window.exe" "$build/bench/bare_window.exe"
fi
x86_64-w64-mingw32-strip -o "$exe" "$build/quillmoor-assistant.exe"
echo "$exe: $(stat -c %s "$exe") bytes, SHA-256 $(sha256sum "$exe" | cut -d' ' -f1)"
