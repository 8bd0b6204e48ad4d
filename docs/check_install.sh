#!/usr/bin/env bash
# cmake --install puts the programs and cnvrt-dask in bin/, a compressed manual page
# for each in share/man/man1/ and the copyright in share/doc/cnvrt/, under any
# prefix and DESTDIR; the installed programs convert the bundled sample. The
# build folder's install_manifest.txt, which says what an install to the
# system put where, is left as it was.
# usage: check_install.sh CMAKE BUILD_DIR SOURCE_DIR
set -euo pipefail
cmake=$1 build=$2 source=$3
scratch=$(mktemp -d)
manifest=$build/install_manifest.txt
if [[ -f $manifest ]]; then
  cp -p "$manifest" "$scratch/manifest"
  trap 'cp -p "$scratch/manifest" "$manifest"; rm -rf "$scratch"' EXIT
else
  trap 'rm -f "$manifest"; rm -rf "$scratch"' EXIT
fi

check() { # root of the installed tree
  local root=$1 program
  for program in iscii_to_roman roman_to_iscii rs_look_ahead utf8_to_roman roman_to_utf8; do
    [[ -x $root/bin/$program ]] || { echo "FAIL: no $root/bin/$program"; exit 1; }
    [[ -f $root/share/man/man1/$program.1.gz ]] || { echo "FAIL: no $root/share/man/man1/$program.1.gz"; exit 1; }
  done
  [[ -f $root/share/doc/cnvrt/copyright ]] || { echo "FAIL: no $root/share/doc/cnvrt/copyright"; exit 1; }
  "$root/bin/iscii_to_roman" "$source/samples/sample.isc" | cmp - "$source/samples/sample.rom"
  "$root/bin/roman_to_iscii" <"$source/samples/sample.rom" | cmp - "$source/samples/sample.isc"
  printf 'aik' | "$root/bin/rs_look_ahead" | cmp - <(printf '\xa4\x08\xa6\xb3')
  "$root/bin/utf8_to_roman" "$source/samples/sample.utf8" | cmp - "$source/samples/sample.rom"
  # cnvrt-dask and its page; with Dask there, it finds the converters beside it.
  [[ -x $root/bin/cnvrt-dask ]] || { echo "FAIL: no $root/bin/cnvrt-dask"; exit 1; }
  [[ -f $root/share/man/man1/cnvrt-dask.1.gz ]] || { echo "FAIL: no $root/share/man/man1/cnvrt-dask.1.gz"; exit 1; }
  if /usr/bin/python3 -c 'import distributed' 2>/dev/null; then
    PATH=/usr/bin:/bin "$root/bin/cnvrt-dask" iscii_to_roman --workers 1 --output - \
      "$source/samples/sample.isc" 2>/dev/null | cmp - "$source/samples/sample.rom"
  fi
  printf 'namaswe\n' | "$root/bin/roman_to_utf8" | cmp - <(printf '\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87\n')
  echo "installed and working under $root"
}

"$cmake" --install "$build" --prefix "$scratch/prefix" >/dev/null
check "$scratch/prefix"
DESTDIR="$scratch/stage" "$cmake" --install "$build" --prefix /opt/cnvrt >/dev/null
check "$scratch/stage/opt/cnvrt"
