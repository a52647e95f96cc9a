#!/usr/bin/env bash
# Runs a command of this project inside a Debian root of the other supported release: Debian 13
# (trixie) on a Debian 12 machine, Debian 12 (bookworm) on a Debian 13 one. The root is made with
# debootstrap from the mirror this machine's apt already uses, kept between runs under
# /var/cache/quillmoor-assistant/roots/, and made again when it is gone or broken. The project is
# bound into it at the same path; the command runs as root in a private network namespace (with
# loopback up), so the X, D-Bus and Wayland sockets of its tests stay apart from the machine's.
# Packages are installed by the command before it enters that namespace, with the network.
# The command runs twice: first with QUILLMOOR_ONLY_INSTALL=1 and the network, to install what it
# needs and stop (scripts/test.sh and scripts/benchmark.sh do), then for real. It runs in the
# project's folder.
#   other_debian.sh COMMAND [ARGS...]      e.g. other_debian.sh bash scripts/test.sh --here
#   other_debian.sh --install COMMAND ...  only the first, to have the root ready for a later run
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

only_install=
if [[ ${1:-} == --install ]]; then
    only_install=1
    shift
fi

this=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
case $this in
bookworm) other=trixie ;;
trixie) other=bookworm ;;
*)
    echo "other_debian: this is not Debian 12 or 13 (VERSION_CODENAME=$this)" >&2
    exit 1
    ;;
esac

mirror=$(mirror_of_this_machine "$this" | head -n 1)
[[ -n $mirror ]] || { echo "other_debian: no mirror for $this in apt's sources" >&2; exit 1; }

install_packages "${tier_other_debian[@]}" util-linux
roots=${QUILLMOOR_ROOTS:-/var/cache/quillmoor-assistant/roots}
root=$roots/$other
mkdir -p "$roots"
# One command at a time in the root: the mounts of one run lie on the same places as another's,
# and its closing unmounts would pull them from under the other run (two clones tested at once).
exec {root_lock}>"$roots/$other.lock"
if ! flock -n "$root_lock"; then
    echo "other_debian: waiting for the other command in $root to end" >&2
    flock "$root_lock"
fi

mounted=()
unmount_all() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
}
trap unmount_all EXIT
bind() { # FROM TO
    mkdir -p "$2"
    mount --bind "$1" "$2"
    mounted+=("$2")
}

# A root that answers is kept; any other is made again.
if [[ ! -x $root/usr/bin/apt-get ]] || ! chroot "$root" /usr/bin/true 2>/dev/null || [[ ! -f $root/.quillmoor-complete ]]; then
    echo "Making a Debian $other root in $root from $mirror" >&2
    rm -rf --one-file-system "$root"
    debootstrap --variant=minbase "$other" "$root" "$mirror" >"$roots/$other-debootstrap.log" 2>&1 \
        || { tail -n 30 "$roots/$other-debootstrap.log" >&2; exit 1; }
    security=${mirror%/debian}/debian-security
    cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror $other main
deb $mirror $other-updates main
deb $security $other-security main
EOF
    touch "$root/.quillmoor-complete"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

# The root is its own mount point, so that a mount namespace made inside it can be private.
bind "$root" "$root"
for place in proc sys dev dev/pts dev/shm; do bind "/$place" "$root/$place"; done
# A Debian 13 machine has /tmp on a tmpfs (systemd's tmp.mount), Debian 12 on the root's disk: the
# root stands in for such a machine only with the same. It comes before the project, which may
# itself lie under /tmp.
if [[ $other == trixie ]]; then
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/tmp"
    mounted+=("$root/tmp")
fi
bind "$project_root" "$root$project_root"

# A signing certificate and its password reach the root as files of root's alone inside the
# project's build folder, never on a command line, and go when the command ends.
signing=()
if [[ -n ${QUILLMOOR_SIGN_CERT:-} ]]; then
    mkdir -p "$build_root"
    secrets=$(mktemp -d "$build_root/.signing-XXXXXX")
    cleanup_secrets() { rm -rf "$secrets"; unmount_all; }
    trap cleanup_secrets EXIT
    cp "$QUILLMOOR_SIGN_CERT" "$secrets/certificate.p12"
    (umask 077 && printf '%s' "${QUILLMOOR_SIGN_PASSWORD:-}" >"$secrets/password")
    signing=(QUILLMOOR_SIGN_CERT="$secrets/certificate.p12" QUILLMOOR_SIGN_PASSWORD_FILE="$secrets/password")
fi

# First with the network, for the packages; then the command itself without it. The time builds
# stamp is this checkout's, whether or not the root has git.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$project_root" log -1 --format=%ct 2>/dev/null || true)}
in_root=(env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM=dumb LANG=C.UTF-8 CI="${CI:-}"
    QUILLMOOR_BUILD_SUFFIX="$other" QUILLMOOR_WIN_SETUPS="${QUILLMOOR_WIN_SETUPS:-}"
    SOURCE_DATE_EPOCH="$epoch" "${signing[@]}")
chroot "$root" "${in_root[@]}" QUILLMOOR_ONLY_INSTALL=1 bash -c 'cd "$0" && exec "$@"' "$project_root" "$@"
[[ -n $only_install ]] && exit 0
status=0
unshare --net -- bash -c 'ip link set lo up && exec chroot "$@"' _ "$root" "${in_root[@]}" \
    bash -c 'cd "$0" && exec "$@"' "$project_root" "$@" || status=$?
exit "$status"
