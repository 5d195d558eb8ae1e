#!/usr/bin/env bash
# The same sources built a second time, from a copy in another folder, give byte-identical
# quivo.exe and quivo-setup.exe: no time stamps, no build paths, a fixed order of embedded files.
# The copy is built as a user would build a published commit: the windows preset, with only the
# two shipped targets. Compilers are cached when CCACHE_DIR and the compiler launcher variables
# are set in the environment; otherwise the copy builds plainly.
# Usage: reproducible_build.sh <source folder> <its windows build folder>
set -uo pipefail
root=$1
first=$2
shipped=(src/win/quivo.exe installer/quivo-setup.exe)

if grep -q '^QUIVO_SIGN_PKCS12:FILEPATH=..*' "$first/CMakeCache.txt" 2>/dev/null; then
    echo "the build is signed: its signatures carry their own time; this checks unsigned builds"
    exit 77
fi
for file in "${shipped[@]}"; do
    [ -f "$first/$file" ] || { echo "FAIL: $first/$file is not built"; exit 1; }
done

work=$first/reproducibility
rm -rf "$work"
mkdir -p "$work/source"
trap 'rm -rf "$work"' EXIT
# The sources as they are, without build trees, git's data or installed npm packages.
tar -C "$root" --exclude=./build --exclude=./.git --exclude=node_modules -cf - . |
    tar -C "$work/source" -xf -

cd "$work/source"
# A ccache base folder turns source paths into relative ones that the build's prefix maps do not
# match, so the names of source files in the image would depend on what was cached.
unset CCACHE_BASEDIR
started=$(date +%s)
cmake --preset windows -DQUIVO_SIGN_PKCS12= >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; exit 1; }
cmake --build --preset windows --target quivo quivo_setup -j 2 >"$work/build.log" 2>&1 ||
    { tail -n 50 "$work/build.log"; exit 1; }
echo "second build in $(($(date +%s) - started)) s, in $work/source"

failed=0
# A compiler cache may hand the copy the first build's objects, so the copy's sameness alone
# cannot show that no path got in: look for the source and build folders in the image too.
for path in "$root" "$first" "$work"; do
    if grep -qaF "$path" "$first/src/win/quivo.exe"; then
        echo "FAIL: quivo.exe holds the path $path"
        failed=1
    fi
done
[ "$failed" -eq 0 ] && echo "ok  : quivo.exe holds no path of the source or build folders"
for file in "${shipped[@]}"; do
    if cmp -s "$first/$file" "$work/source/build/windows/$file"; then
        echo "ok  : $file is the same in both builds ($(stat -c %s "$first/$file") bytes," \
            "sha256 $(sha256sum "$first/$file" | cut -c1-16)...)"
    else
        echo "FAIL: $file differs between the builds:"
        cmp -l "$first/$file" "$work/source/build/windows/$file" | head -n 10
        failed=1
    fi
done
exit "$failed"
