#!/usr/bin/env bash
# Signing the Windows downloads: with a throw-away certificate made here, scripts/package_win.sh
# signs the .exe and Setup, on Debian 13 as the release makes them (in its root on Debian 12, which
# sees only the project's folder: the work is done in its build folder); osslsigncode verifies both against that certificate, two runs give the
# same bytes, the password reaches no command line, and the signed Setup still installs (under
# Wine, silently) the signed .exe. Unsigned stays the default.
#   check_signing.sh EXE      (run inside a private X server: Setup is a Windows program)
set -euo pipefail
project=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=scripts/common.sh
source "$project/scripts/common.sh"
exe=$(realpath "$1")
mkdir -p "$build_root"
work=$(mktemp -d "$build_root/signing-check.XXXXXX")
cleanup() {
    WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
    WINEPREFIX=$work/prefix wineserver -w 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

password=$(head -c 12 /dev/urandom | base64)
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 2 \
    -subj "/CN=Quillmoor Assistant test signer" 2>/dev/null
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/cert.p12" -passout "pass:$password"

# While a signed run goes on, no process of the machine has the password on its command line.
sign() { # OUTPUT
    QUILLMOOR_SIGN_CERT=$work/cert.p12 QUILLMOOR_SIGN_PASSWORD=$password \
        on_debian_13 bash scripts/package_win.sh "$exe" "$1" >/dev/null &
    local run=$! seen=
    while kill -0 "$run" 2>/dev/null; do
        grep -qaF -- "$password" /proc/[0-9]*/cmdline 2>/dev/null && seen=1
        sleep 0.2
    done
    wait "$run" || fail "package_win.sh failed"
    [[ -z $seen ]] || fail "the password was on a command line"
}
sign "$work/first"
sign "$work/second"
on_debian_13 bash scripts/package_win.sh "$exe" "$work/unsigned" >/dev/null

setup=$(cd "$work/first" && ls -- *-setup.exe)
zip=$(cd "$work/first" && ls -- *-windows-x64.zip)
for made in "$setup" "$zip"; do
    cmp "$work/first/$made" "$work/second/$made" || fail "two signed runs differ: $made"
done
mkdir "$work/unpacked"
(cd "$work/unpacked" && python3 -m zipfile -e "$work/first/$zip" .)
# The zip unpacks into one folder named for the version.
unpacked_exe=$work/unpacked/${zip%-windows-x64.zip}/quillmoor-assistant.exe
for signed in "$work/first/$setup" "$unpacked_exe"; do
    osslsigncode verify -CAfile "$work/cert.pem" -in "$signed" >"$work/verify" 2>&1 \
        || { cat "$work/verify" >&2; fail "osslsigncode does not verify $(basename "$signed")"; }
done
if osslsigncode verify -CAfile "$work/cert.pem" -in "$work/unsigned/$setup" >/dev/null 2>&1; then
    fail "Setup is signed without a certificate given"
fi
echo "signed: the .exe and Setup verify, two runs give the same bytes"

export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
wineboot -i >/dev/null 2>&1 || true
wineserver -w
wine "$work/first/$setup" /S '/D=C:\Signed' || fail "the signed Setup failed"
wineserver -w
cmp "$unpacked_exe" "$WINEPREFIX/drive_c/Signed/quillmoor-assistant.exe" \
    || fail "the signed Setup did not install the signed .exe"
echo "the signed Setup installs the signed .exe"
