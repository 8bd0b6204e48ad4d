#!/usr/bin/env bash
# Installs the Debian package of a build folder (made by .ci/package.sh,
# which runs first when the package is not there yet), runs the installed
# programs from PATH with their manual pages, then removes the package again
# and checks that nothing of it stays.
# usage: .ci/installed_package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$build/cnvrt_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || .ci/package.sh "$build"

dpkg -i "$deb"
programs=(iscii_to_roman roman_to_iscii rs_look_ahead utf8_to_roman roman_to_utf8)
for program in "${programs[@]}"; do
  [[ $(command -v "$program") == /usr/bin/$program ]] || { echo "FAIL: $program is not /usr/bin/$program"; exit 1; }
  [[ $(man -w "$program") == /usr/share/man/man1/$program.1.gz ]] || { echo "FAIL: no manual page for $program"; exit 1; }
  [[ $("$program" --version | head -n 1) == "$program (cnvrt) $version" ]] || { echo "FAIL: $program --version"; exit 1; }
done
[[ -f /usr/share/doc/cnvrt/copyright ]] || { echo "FAIL: no copyright file"; exit 1; }
iscii_to_roman samples/sample.isc | cmp - samples/sample.rom
roman_to_iscii samples/sample.rom | cmp - samples/sample.isc
rs_look_ahead samples/sample.rom >/dev/null
utf8_to_roman samples/sample.utf8 | cmp - samples/sample.rom
printf 'aik' | rs_look_ahead | cmp - <(printf '\xa4\x08\xa6\xb3')
# cnvrt-dask: recommends Dask, finds the installed converters.
dpkg-deb --field "$deb" Recommends | grep -q python3-distributed || { echo "FAIL: the package does not recommend python3-distributed"; exit 1; }
[[ $(man -w cnvrt-dask) == /usr/share/man/man1/cnvrt-dask.1* ]] || { echo "FAIL: no manual page for cnvrt-dask"; exit 1; }
/usr/bin/cnvrt-dask iscii_to_roman --workers 2 --output - samples/sample.isc | cmp - samples/sample.rom
printf 'namaswe\n' | roman_to_utf8 | cmp - <(printf '\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87\n')
echo "package: installed, and the installed programs convert the sample"

dpkg -r cnvrt
for program in "${programs[@]}"; do
  [[ ! -e /usr/bin/$program && ! -e /usr/share/man/man1/$program.1.gz ]] || { echo "FAIL: $program stays after dpkg -r"; exit 1; }
done
[[ ! -e /usr/bin/cnvrt-dask ]] || { echo "FAIL: cnvrt-dask stays after dpkg -r"; exit 1; }
[[ ! -e /usr/share/doc/cnvrt ]] || { echo "FAIL: /usr/share/doc/cnvrt stays after dpkg -r"; exit 1; }
echo "package: removed again with dpkg -r cnvrt"
