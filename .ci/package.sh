#!/usr/bin/env bash
# Builds the Debian package of a build folder (default: build) into that
# folder and leaves it there, then shows its control data and contents and
# checks it with lintian: no error and no warning. Installing the package is
# a step of its own (.ci/installed_package.sh in CI; `dpkg -i` by hand).
# usage: .ci/package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
[[ -f $build/CPackConfig.cmake ]] || { echo "package: $build is not a configured build folder" >&2; exit 1; }

# The files that go in: the programs and the compressed documents.
cmake --build "$build" --target iscii_to_roman roman_to_iscii rs_look_ahead utf8_to_roman roman_to_utf8 cnvrt_docs
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$build"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$build/cnvrt_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || { echo "package: cpack made no $deb" >&2; exit 1; }
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

if command -v lintian >/dev/null; then
  lintian --allow-root --fail-on error,warning "$deb"
  echo "package: lintian finds no error or warning"
elif [[ ${CI:-} == true ]]; then
  echo "package: lintian is missing (.ci/package.packages)" >&2
  exit 1
else
  echo "package: lintian not installed; not checked (apt-get install -y lintian)"
fi
echo "package: $deb"
