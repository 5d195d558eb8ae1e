#!/usr/bin/env bash
# Time-stamped signing against a time-stamping server of the test's own on 127.0.0.1: an
# authority (a root and a time-stamping certificate, made here) behind timestamp_responder.py.
# The build's signing is configured from the environment, as at a first configure, through
# cmake/Signing.cmake; its command then signs quivo.exe as the post-build step does and makes
# quivo-setup.exe with makensis, which signs the uninstaller and itself. Every signature must
# carry a time stamp that osslsigncode verifies against the test's root, and taking the
# signature off must give the built bytes back. A server that cannot be reached fails the
# signing and leaves the file as it was.
# Usage: timestamped_signing.sh <quivo.exe> <windows build folder>
set -uo pipefail
exe=$1
build=$2
root=${QUIVO_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}

work=$(mktemp -d /tmp/quivo-timestamp.XXXXXX)
responder=
failed=0
cleanup() {
    [ -n "$responder" ] && kill "$responder" 2>/dev/null && wait "$responder" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

# The time-stamping authority: a root, and a certificate it issued for time-stamping alone.
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=Quivo test time-stamp root" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
    -keyout "$work/root-key.pem" -out "$work/root.pem" >/dev/null 2>&1 ||
    fail "openssl made no root certificate"
openssl req -new -newkey rsa:2048 -nodes -subj "/CN=Quivo test time-stamp authority" \
    -keyout "$work/tsa-key.pem" -out "$work/tsa.csr" >/dev/null 2>&1 ||
    fail "openssl made no time-stamping request"
printf '%s\n' "basicConstraints=CA:FALSE" "keyUsage=critical,digitalSignature" \
    "extendedKeyUsage=critical,timeStamping" >"$work/tsa.ext"
openssl x509 -req -in "$work/tsa.csr" -CA "$work/root.pem" -CAkey "$work/root-key.pem" \
    -CAcreateserial -days 1 -extfile "$work/tsa.ext" -out "$work/tsa.pem" >/dev/null 2>&1 ||
    fail "openssl made no time-stamping certificate"
echo 01 >"$work/tsa-serial"
cat >"$work/tsa.cnf" <<CONFIG
[ tsa ]
default_tsa = test_tsa
[ test_tsa ]
serial = $work/tsa-serial
crypto_device = builtin
signer_cert = $work/tsa.pem
certs = $work/tsa.pem
signer_key = $work/tsa-key.pem
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha384, sha512
accuracy = secs:1
ordering = yes
tsa_name = yes
ess_cert_id_chain = no
ess_cert_id_alg = sha256
CONFIG

# The code-signing certificate.
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=Quivo throw-away test signer" \
    -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" \
    >/dev/null 2>&1 || fail "openssl made no signing certificate"
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/signer.p12" \
    -passout pass:throw-away || fail "openssl made no PKCS#12 file"
export QUIVO_SIGN_PASSWORD=throw-away

# The server stops by itself after five minutes, the test's own limit.
python3 "$root/tests/installer/timestamp_responder.py" "$work/tsa.cnf" "$work/port" 300 \
    >"$work/responder.log" 2>&1 &
responder=$!
for _ in $(seq 100); do
    [ -s "$work/port" ] && break
    sleep 0.1
done
[ -s "$work/port" ] || fail "the time-stamping server did not start: $(cat "$work/responder.log")"
url="http://127.0.0.1:$(cat "$work/port")/stamp"
echo "time-stamping server at $url"

# The build's signing, configured as a first configure with only the environment set.
mkdir -p "$work/probe"
cat >"$work/probe/CMakeLists.txt" <<PROBE
cmake_minimum_required(VERSION 3.25)
project(signing_probe NONE)
include("$root/cmake/Signing.cmake")
file(WRITE "\${CMAKE_BINARY_DIR}/sign-command" "\${QUIVO_SIGN_COMMAND}")
PROBE
QUIVO_SIGN_PKCS12=$work/signer.p12 QUIVO_SIGN_TIMESTAMP_URL=$url \
    cmake -S "$work/probe" -B "$work/probe/build" >"$work/probe.log" 2>&1 ||
    { cat "$work/probe.log"; fail "configuring with a time-stamping server"; }
sign_command=$(cat "$work/probe/build/sign-command")
echo "signing command: $sign_command"
# An address that is none is refused when configuring, not when the first file is signed.
if QUIVO_SIGN_PKCS12=$work/signer.p12 QUIVO_SIGN_TIMESTAMP_URL="127.0.0.1 stamp" \
    cmake -S "$work/probe" -B "$work/probe/bad" >"$work/bad.log" 2>&1; then
    echo "FAIL: configuring with the server address \"127.0.0.1 stamp\" succeeded"
    failed=1
elif ! grep -q "QUIVO_SIGN_TIMESTAMP_URL is no http" "$work/bad.log"; then
    echo "FAIL: configuring with the server address \"127.0.0.1 stamp\" failed otherwise:"
    cat "$work/bad.log"
    failed=1
else
    echo "ok  : configuring refuses the server address \"127.0.0.1 stamp\""
fi

# Whether `file`'s signature verifies and carries a time stamp that verifies against `root`.
stamp_verifies() {
    local file=$1 tsa_root=$2 out
    out=$(osslsigncode verify -CAfile "$work/cert.pem" -TSA-CAfile "$tsa_root" -in "$file" 2>&1)
    echo "$out" >"$file.verify.log"
    grep -q "^Signature verification: ok" <<<"$out" &&
        grep -q "^Timestamp Server Signature verification: ok" <<<"$out" &&
        grep -q "Subject: /CN=Quivo test time-stamp authority" <<<"$out"
}
check_stamped() {
    local what=$1 file=$2
    if stamp_verifies "$file" "$work/root.pem"; then
        echo "ok  : $what is signed and time-stamped by the test's authority" \
            "($(grep -m1 'Timestamp time:' "$file.verify.log" | sed 's/^[[:space:]]*//'))"
    else
        echo "FAIL: $what has no time stamp that verifies:"
        tail -n 25 "$file.verify.log"
        failed=1
    fi
}

# quivo.exe, as its post-build step signs it: the command with the file as last argument.
cp "$exe" "$work/quivo.exe"
# shellcheck disable=SC2086 # the command is words, as the build runs it
$sign_command "$work/quivo.exe" || fail "signing quivo.exe with a time stamp"
check_stamped quivo.exe "$work/quivo.exe"
osslsigncode remove-signature -in "$work/quivo.exe" -out "$work/unsigned.exe" >/dev/null 2>&1
if cmp -s "$exe" "$work/unsigned.exe"; then
    echo "ok  : without its signature, the time-stamped quivo.exe is the built one byte for byte"
else
    echo "FAIL: the time-stamped quivo.exe without its signature differs from the built one"
    failed=1
fi

makensis -V2 -WX -INPUTCHARSET UTF8 \
    -DQUIVO_IDENTITY="$build/installer/product_identity.nsh" \
    -DQUIVO_EXE="$work/quivo.exe" -DQUIVO_ICON="$root/icons/icon.ico" \
    -DQUIVO_PICTURE="$build/installer/wizard-picture.bmp" \
    -DQUIVO_SETUP="$work/quivo-setup.exe" -DQUIVO_SIGN="$sign_command" \
    "$root/installer/quivo.nsi" || fail "makensis"
check_stamped quivo-setup.exe "$work/quivo-setup.exe"
# quivo.exe, the uninstaller inside the installer, and the installer: three stamps.
stamps=$(grep -c "stamped a" "$work/responder.log")
if [ "$stamps" = 3 ]; then
    echo "ok  : the server stamped three signatures: quivo.exe, the uninstaller, quivo-setup.exe"
else
    echo "FAIL: the server stamped $stamps signatures, not 3"
    cat "$work/responder.log"
    failed=1
fi

# The check above must fail on a stamp from another authority and on a signature without one.
if stamp_verifies "$work/quivo.exe" "$work/cert.pem"; then
    echo "FAIL: the time stamp verifies against a root that did not issue it"
    failed=1
else
    echo "ok  : the time stamp does not verify against a root that did not issue it"
fi
cp "$exe" "$work/unstamped.exe"
"$root/scripts/sign.sh" "$work/signer.p12" "$work/unstamped.exe" || fail "signing without a stamp"
if stamp_verifies "$work/unstamped.exe" "$work/root.pem"; then
    echo "FAIL: a signature without a time stamp passes as time-stamped"
    failed=1
else
    echo "ok  : a signature without a time stamp is told apart"
fi

# A server that does not answer: the signing fails and the file stays unsigned.
cp "$exe" "$work/unreached.exe"
if "$root/scripts/sign.sh" --timestamp "http://127.0.0.1:1/stamp" "$work/signer.p12" \
    "$work/unreached.exe" >"$work/unreached.log" 2>&1; then
    echo "FAIL: signing succeeded with a time-stamping server that does not answer"
    failed=1
elif cmp -s "$exe" "$work/unreached.exe"; then
    echo "ok  : a server that does not answer fails the signing; the file is left as it was"
else
    echo "FAIL: the failed signing changed the file"
    failed=1
fi
exit "$failed"
