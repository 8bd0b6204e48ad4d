#!/usr/bin/env bash
# stream_text's contract with .ci/stream.sh: every line is 64 bytes with its
# newline, and a run of lines written on its own is the same bytes as those
# lines in a longer run (line n depends on n alone).
# usage: check_lines.sh STREAM_TEXT
set -euo pipefail
gen=$1
for kind in iscii roman; do
  whole=$("$gen" "$kind" 1000 300 | od -An -tx1 -v)
  pieces=$( ("$gen" "$kind" 1000 1; "$gen" "$kind" 1001 122; "$gen" "$kind" 1123 177) | od -An -tx1 -v)
  [[ $whole == "$pieces" ]] || { echo "FAIL: $kind: lines written in pieces differ"; exit 1; }
  size=$("$gen" "$kind" 0 5000 | wc -c)
  ((size == 5000 * 64)) || { echo "FAIL: $kind: 5000 lines are $size bytes"; exit 1; }
  lines=$("$gen" "$kind" 0 5000 | LC_ALL=C awk 'length($0) != 63 { bad++ } END { print NR - bad }')
  ((lines == 5000)) || { echo "FAIL: $kind: only $lines of 5000 lines are 63 bytes and a newline"; exit 1; }
  echo "$kind: 64-byte lines, each the same on its own"
done
