#!/usr/bin/env bash
# Authenticode-signs one Windows file in place with osslsigncode: quivo.exe after it is linked,
# the uninstaller and quivo-setup.exe while makensis makes them. Used only when the build is
# configured with a certificate (QUIVO_SIGN_PKCS12, see the README).
#   sign.sh [--timestamp <url>] <certificate.p12> <file>
# With --timestamp, the RFC 3161 server at <url> counter-signs the signature with its time, so it
# stays valid after the certificate expires; a server that gives no time stamp fails the signing.
# The certificate's password, if it has one, comes from QUIVO_SIGN_PASSWORD and is handed over on
# standard input, never on a command line. With SOURCE_DATE_EPOCH set, that is the signing time,
# so a signed build can be repeated byte for byte too, unless time-stamped: a server's stamp
# carries the time it was made.
set -euo pipefail
timestamp_url=
if [ "${1:-}" = --timestamp ]; then
    timestamp_url=$2
    shift 2
fi
pkcs12=$1
file=$2
root=$(cd "$(dirname "$0")/.." && pwd)
name=$(sed -n 's/^#define QUIVO_PRODUCT_NAME "\(.*\)"$/\1/p' "$root/src/core/config/product_identity.h")
options=(-pkcs12 "$pkcs12" -h sha256 -n "$name")
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    options+=(-time "$SOURCE_DATE_EPOCH")
fi
if [ -n "$timestamp_url" ]; then
    options+=(-ts "$timestamp_url")
fi
signed=$(mktemp "$file.signed.XXXXXX")
trap 'rm -f "$signed"' EXIT
rm -f "$signed"
printf '%s' "${QUIVO_SIGN_PASSWORD:-}" |
    osslsigncode sign "${options[@]}" -readpass - -in "$file" -out "$signed" >/dev/null
mv -f "$signed" "$file"
