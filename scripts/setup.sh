#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test the shell. Idempotent and
# quiet when everything is present. Third-party sources are fetched into .deps/, never committed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

packages=(
    build-essential cmake ninja-build pkg-config git
    mingw-w64 wine64 wine xvfb imagemagick x11-utils
    libbrotli-dev nlohmann-json3-dev rapidjson-dev libcpp-httplib-dev
    libgtest-dev libgmock-dev libbenchmark-dev valgrind
    clang-14 libfuzzer-14-dev libclang-rt-14-dev clang-format-14
    python3 python3-pefile librsvg2-bin libpng-dev
    chromium dpkg-dev
    nsis osslsigncode openssl locales
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js may come from elsewhere than Debian (with its own npm): only add Debian's when absent.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# Brotli's decoder for the Windows build: Debian ships no MinGW build, so its source package is
# taken from Debian's own archive and built by the windows preset.
if [ ! -f .deps/brotli/CMakeLists.txt ]; then
    src_list=/etc/apt/sources.list.d/quivo-deb-src.sources
    if ! apt-get source --print-uris brotli >/dev/null 2>&1; then
        main_sources=/etc/apt/sources.list.d/debian.sources
        uri=$(awk '/^URIs:/{print $2; exit}' "$main_sources" 2>/dev/null || true)
        signed=$(awk '/^Signed-By:/{print $2; exit}' "$main_sources" 2>/dev/null || true)
        cat >"$src_list" <<SRC
Types: deb-src
URIs: ${uri:-http://deb.debian.org/debian}
Suites: bookworm
Components: main
Signed-By: ${signed:-/usr/share/keyrings/debian-archive-keyring.gpg}
SRC
        apt-get update -qq
    fi
    rm -rf .deps/brotli-fetch && mkdir -p .deps/brotli-fetch
    (cd .deps/brotli-fetch && apt-get source -qq brotli >/dev/null 2>&1)
    dir=$(find .deps/brotli-fetch -maxdepth 1 -mindepth 1 -type d -name 'brotli-*' | head -n 1)
    rm -rf .deps/brotli && mv "$dir" .deps/brotli && rm -rf .deps/brotli-fetch
    echo "setup: brotli sources in .deps/brotli"
fi

# Browser tests: playwright-core drives Debian's chromium; it never downloads a browser. The
# TypeScript compiler checks the page authors' declarations.
if [ ! -d tests/browser/node_modules/playwright-core ] || [ ! -d tests/browser/node_modules/typescript ]; then
    (cd tests/browser && npm install --no-audit --no-fund --silent >/dev/null)
    echo "setup: npm packages for the browser tests installed"
fi
