#!/usr/bin/env bash
# Authenticode-signs one Windows file in place with osslsigncode: quivo.exe after it is linked,
# the uninstaller and quivo-setup.exe while makensis makes them. Used only when the build is
# configured with a certificate (QUIVO_SIGN_PKCS12, see the README).
#   sign.sh <certificate.p12> <file>
# The certificate's password, if it has one, comes from QUIVO_SIGN_PASSWORD and is handed over on
# standard input, never on a command line. With SOURCE_DATE_EPOCH set, that is the signing time,
# so a signed build can be repeated byte for byte too.
set -euo pipefail
pkcs12=$1
file=$2
root=$(cd "$(dirname "$0")/.." && pwd)
name=$(sed -n 's/^#define QUIVO_PRODUCT_NAME "\(.*\)"$/\1/p' "$root/src/core/config/product_identity.h")
options=(-pkcs12 "$pkcs12" -h sha256 -n "$name")
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    options+=(-time "$SOURCE_DATE_EPOCH")
fi
signed=$(mktemp "$file.signed.XXXXXX")
trap 'rm -f "$signed"' EXIT
rm -f "$signed"
printf '%s' "${QUIVO_SIGN_PASSWORD:-}" |
    osslsigncode sign "${options[@]}" -readpass - -in "$file" -out "$signed" >/dev/null
mv -f "$signed" "$file"
