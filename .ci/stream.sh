#!/usr/bin/env bash
# Streams 1 GiB of generated text through each converter (never stored) and
# checks that the output equals that of converting the same text in
# line-aligned pieces, comparing SHA-256 hashes of the two output streams.
# Prints the time and the converter's peak resident memory; asserts neither.
# Runs on the Release build: under the sanitizers it would take too long.
set -euo pipefail
build=${1:?usage: stream.sh BUILD_DIR}
bin=$build/bin
lines=${STREAM_LINES:-16777216} # 64-byte lines: 2^24 of them are 1 GiB
pieces=${STREAM_PIECES:-8}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check() { # converter, kind of text
  local program=$1 kind=$2
  local start end whole parts rss
  start=$(date +%s.%N)
  whole=$("$bin/stream_text" "$kind" 0 "$lines" |
    /usr/bin/time -f %M -o "$work/rss" "$bin/$program" | sha256sum | cut -d' ' -f1)
  end=$(date +%s.%N)
  rss=$(tail -n 1 "$work/rss")
  local per=$((lines / pieces)) first=0 count
  parts=$(
    for ((i = 0; i < pieces; i++)); do
      count=$per
      ((i == pieces - 1)) && count=$((lines - first))
      "$bin/stream_text" "$kind" "$first" "$count" | "$bin/$program"
      first=$((first + count))
    done | sha256sum | cut -d' ' -f1
  )
  printf '%-15s %d MiB in %.1f s, peak RSS %d KiB, output sha256 %s\n' "$program" \
    $((lines * 64 >> 20)) "$(awk "BEGIN { print $end - $start }")" "$rss" "$whole"
  if [[ $whole != "$parts" ]]; then
    echo "FAIL: $program: whole stream and $pieces line-aligned pieces differ ($parts)"
    return 1
  fi
}

check iscii_to_roman iscii
check roman_to_iscii roman
check rs_look_ahead roman
