# shellcheck shell=bash disable=SC2034 # the lists are read by the scripts that source this one
# The Debian packages each tier needs: the one list of them. scripts/test.sh installs every tier's,
# the other scripts the tiers they take; debian/control's Build-Depends names the build tier's
# but the compiler and make, which every Debian build has (tests/package/check_package.sh checks).

# To build the assistant: CMake, the compiler, Qt's development files and libxcb's.
tier_build=(cmake make g++ qt6-base-dev libxcb1-dev)
# To run it: the fonts (a narrow sans for the About title), the platform plugins that come with
# Qt's GUI library (xcb and offscreen), and the Wayland one.
tier_run=(fonts-dejavu-core fonts-urw-base35 libqt6gui6 qt6-wayland)
# The unit and widget tiers (the dev preset): the build tier's, and Ninja.
tier_widget=(ninja-build)
# The fonts tier: the faces desktops set.
tier_fonts=(fonts-noto-core fonts-cantarell fonts-liberation fontconfig)
# The end-to-end tier: what its suites build against, a private X server with a window manager and
# the tools that drive and read it, a session bus with the accessibility bus, and the desktops'
# styles and themes.
tier_e2e=(pkgconf libwayland-dev libwayland-bin plasma-wayland-protocols xvfb openbox xdotool xclip x11-utils
    x11-xserver-utils util-linux file dbus at-spi2-core man-db qt6-gtk-platformtheme qt6ct kde-style-breeze breeze
    xdg-desktop-portal fuse3)
# The Orca tier: the screen reader and its speech.
tier_orca=(orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng)
# The Wayland tier: a headless sway, its virtual keyboard and its screenshots.
tier_wayland=(sway wtype grim)
# The desktops tier: GNOME Shell and KWin, headless.
tier_desktops=(gnome-shell xwayland kwin-wayland kwin-style-breeze)
# The Wine tier: Wine, 64- and 32-bit (from the i386 architecture), and the compilers of the
# Windows stand-ins for the paint program.
tier_wine=(wine wine64 wine32:i386 fonts-wine gcc-mingw-w64-x86-64 gcc-mingw-w64-i686 python3)
# The exe tier: Setup (NSIS, with the licences it carries from Qt's, MinGW-w64's and GCC's
# packages), signing, and the tools that look into the Windows files and walk their UI Automation
# tree; beside the Wine tier's.
tier_exe=(nsis python3 osslsigncode openssl qt6-base-dev mingw-w64-common gcc-mingw-w64-base icoutils libwine-dev)
# To build the Windows executable and its static Qt, from Debian's qt6-base source: MinGW-w64 and
# Qt's host tools. Made on one Debian, the Windows files are tested under both Debians' Wine.
tier_win_build=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 qt6-base-dev-tools
    dpkg-dev)
# The package tier: the Debian package, built and judged by Debian's tools.
tier_package=(build-essential debhelper dpkg-dev desktop-file-utils appstream lintian devscripts git)
# The fuzz tier: clang's libFuzzer.
tier_fuzz=(clang libclang-rt-dev)
# The format tier.
tier_format=(clang-format shellcheck git)
# The other Debian's root, made with debootstrap.
tier_other_debian=(debootstrap iproute2 debian-archive-keyring)
