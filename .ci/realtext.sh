#!/usr/bin/env bash
# Real Hindi words round trip (also a ctest); run here so that the counts of
# words checked and left out show in the CI log.
set -euo pipefail
build=${1:?usage: realtext.sh BUILD_DIR}
cd "$(dirname "$0")/.."
python3 tests/realtext/realtext.py \
  --iscii-to-roman "$build/bin/iscii_to_roman" \
  --roman-to-iscii "$build/bin/roman_to_iscii" \
  --by-design "$build/test-bin/cnvrt_by_design"
