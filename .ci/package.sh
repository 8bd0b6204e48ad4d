#!/usr/bin/env bash
# Build the Debian package from the Release build, install it with dpkg, and
# run the installed programs on the bundled sample.
# usage: .ci/package.sh RELEASE_BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "$1")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out"
deb=$(echo "$out"/cnvrt_*.deb)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
dpkg -i "$deb"

for program in iscii_to_roman roman_to_iscii rs_look_ahead; do
  [[ $(command -v "$program") == /usr/bin/$program ]] || { echo "FAIL: $program is not /usr/bin/$program"; exit 1; }
  [[ $(man -w "$program") == /usr/share/man/man1/$program.1* ]] || { echo "FAIL: no manual page for $program"; exit 1; }
done
/usr/bin/iscii_to_roman <samples/sample.isc | cmp - samples/sample.rom
/usr/bin/roman_to_iscii <samples/sample.rom | cmp - samples/sample.isc
/usr/bin/rs_look_ahead <samples/sample.rom >/dev/null
printf 'aik' | /usr/bin/rs_look_ahead | cmp - <(printf '\xa4\x08\xa6\xb3')
# cnvrt-dask: recommends Dask, finds the installed converters.
dpkg-deb --field "$deb" Recommends | grep -q python3-distributed || { echo "FAIL: the package does not recommend python3-distributed"; exit 1; }
[[ $(man -w cnvrt-dask) == /usr/share/man/man1/cnvrt-dask.1* ]] || { echo "FAIL: no manual page for cnvrt-dask"; exit 1; }
/usr/bin/cnvrt-dask iscii_to_roman --workers 2 --output - samples/sample.isc | cmp - samples/sample.rom
echo "package: installed, and the installed programs convert the sample"
