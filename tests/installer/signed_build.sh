#!/usr/bin/env bash
# Signing with a throw-away certificate made here: quivo.exe signed by scripts/sign.sh, then
# quivo-setup.exe made by makensis with the signing command, as a build configured with
# QUIVO_SIGN_PKCS12 makes it; it signs the uninstaller it embeds and itself. osslsigncode verifies
# all three against the certificate; the uninstaller is checked as the signed installer, run
# silently under Wine in a prefix copy, installs it.
# Usage: signed_build.sh <quivo.exe> <windows build folder>
set -uo pipefail
exe=$1
build=$2
root=${QUIVO_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$root/scripts/wine-env.sh"
quivo_start_display
quivo_prepare_prefix

work=$(mktemp -d /tmp/quivo-signing.XXXXXX)
copy=$work/prefix
cleanup() {
    [ -d "$copy" ] && quivo_remove_prefix_copy "$copy"
    rm -rf "$work"
}
trap cleanup EXIT

openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=Quivo throw-away test signer" \
    -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" \
    >/dev/null 2>&1 || { echo "FAIL: openssl made no certificate"; exit 1; }
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/signer.p12" \
    -passout pass:throw-away || { echo "FAIL: openssl made no PKCS#12 file"; exit 1; }
export QUIVO_SIGN_PASSWORD=throw-away

failed=0
verify() {
    local what=$1 file=$2 out
    out=$(osslsigncode verify -CAfile "$work/cert.pem" -in "$file" 2>&1)
    if grep -q "Signature verification: ok" <<<"$out" && grep -q "Quivo throw-away test signer" <<<"$out"; then
        echo "ok  : $what is signed by the test certificate and verifies"
    else
        echo "FAIL: $what does not verify:"
        echo "$out" | tail -n 15
        failed=1
    fi
}

# Unsigned is the default.
if osslsigncode verify -in "$exe" >/dev/null 2>&1 || osslsigncode extract-signature -in "$exe" -out "$work/none.sig" >/dev/null 2>&1; then
    echo "FAIL: the default build's quivo.exe carries a signature"
    failed=1
else
    echo "ok  : the default build's quivo.exe is unsigned"
fi

cp "$exe" "$work/quivo.exe"
"$root/scripts/sign.sh" "$work/signer.p12" "$work/quivo.exe" || { echo "FAIL: sign.sh"; exit 1; }
verify quivo.exe "$work/quivo.exe"
# Taking the signature off gives the built bytes back: how a signed release is compared with a
# build of one's own.
osslsigncode remove-signature -in "$work/quivo.exe" -out "$work/unsigned.exe" >/dev/null 2>&1
if cmp -s "$exe" "$work/unsigned.exe"; then
    echo "ok  : without its signature, the signed quivo.exe is the built one byte for byte"
else
    echo "FAIL: the signed quivo.exe without its signature differs from the built one"
    cmp -l "$exe" "$work/unsigned.exe" | head -n 5
    failed=1
fi

makensis -V2 -WX -INPUTCHARSET UTF8 \
    -DQUIVO_IDENTITY="$build/installer/product_identity.nsh" \
    -DQUIVO_EXE="$work/quivo.exe" -DQUIVO_ICON="$root/icons/icon.ico" \
    -DQUIVO_PICTURE="$build/installer/wizard-picture.bmp" \
    -DQUIVO_SETUP="$work/quivo-setup.exe" \
    -DQUIVO_SIGN="$root/scripts/sign.sh $work/signer.p12" \
    "$root/installer/quivo.nsi" || { echo "FAIL: makensis"; exit 1; }
verify quivo-setup.exe "$work/quivo-setup.exe"

quivo_use_prefix_copy "$copy"
timeout 120 wine "$work/quivo-setup.exe" /S '/D=C:\signed-install' >/dev/null 2>&1
timeout 60 wineserver -w
verify "the installed quivo.exe" "$copy/drive_c/signed-install/quivo.exe"
verify "the installed uninstaller" "$copy/drive_c/signed-install/uninstall.exe"
exit "$failed"
