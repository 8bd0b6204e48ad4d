#!/usr/bin/env bash
# Real text through the programs (a sample of it is also in ctest); run here
# in full so that the counts of lines checked, agreeing, by design and left
# out show in the CI log: the Hindi words round trip through the ISCII
# programs, and every line of the dictionaries of the nine scripts through
# utf8_to_roman and roman_to_utf8, against the reference and round trip.
set -euo pipefail
build=${1:?usage: realtext.sh BUILD_DIR}
cd "$(dirname "$0")/.."
python3 tests/realtext/realtext.py \
  --iscii-to-roman "$build/bin/iscii_to_roman" \
  --roman-to-iscii "$build/bin/roman_to_iscii" \
  --by-design "$build/test-bin/cnvrt_by_design"
python3 tests/utf8/realtext.py \
  --iscii-to-roman "$build/bin/iscii_to_roman" \
  --roman-to-iscii "$build/bin/roman_to_iscii" \
  --utf8-to-roman "$build/bin/utf8_to_roman" \
  --roman-to-utf8 "$build/bin/roman_to_utf8" \
  --by-design "$build/test-bin/cnvrt_by_design"
