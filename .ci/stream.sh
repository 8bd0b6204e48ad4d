#!/usr/bin/env bash
# Streams 1 GiB of generated text through each converter (never stored) and
# checks that the output equals that of converting the same text in
# line-aligned pieces, comparing SHA-256 hashes of the two output streams.
# Prints the time and the converter's peak resident memory; asserts neither.
# Runs on the Release build: under the sanitizers it would take too long.
set -euo pipefail
build=${1:?usage: stream.sh BUILD_DIR}
bin=$build/bin
test_bin=$build/test-bin
lines=${STREAM_LINES:-16777216} # 64-byte lines: 2^24 of them are 1 GiB
pieces=${STREAM_PIECES:-8}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Lines FIRST .. FIRST+COUNT-1 of a kind of text: iscii, roman, or utf8 (the
# Roman lines written as UTF-8 by roman_to_utf8, which the roman_to_utf8
# check shows to be line by line the same whole or in pieces; the Roman's
# stray bytes come through as they are, invalid UTF-8 among them).
text() { # kind first count
  if [[ $1 == utf8 ]]; then
    "$test_bin/stream_text" roman "$2" "$3" | "$bin/roman_to_utf8"
  else
    "$test_bin/stream_text" "$1" "$2" "$3"
  fi
}

pieces_hash() { # converter, kind of text: hash of the pieces' outputs joined
  local program=$1 kind=$2 per=$((lines / pieces)) first=0 count i
  for ((i = 0; i < pieces; i++)); do
    count=$per
    ((i == pieces - 1)) && count=$((lines - first))
    text "$kind" "$first" "$count" | "$bin/$program"
    first=$((first + count))
  done | sha256sum | cut -d' ' -f1
}

check() { # converter, kind of text, "beside" to convert the pieces meanwhile
  local program=$1 kind=$2 beside=${3:-}
  local start end whole parts rss note=""
  # rs_look_ahead is slow and leaves the generator idle: its pieces run
  # beside the whole stream, so its time is taken under that load.
  if [[ $beside == beside ]]; then
    pieces_hash "$program" "$kind" >"$work/pieces" &
    note=" (pieces converted meanwhile)"
  fi
  start=$(date +%s.%N)
  whole=$(text "$kind" 0 "$lines" |
    /usr/bin/time -f %M -o "$work/rss" "$bin/$program" | sha256sum | cut -d' ' -f1)
  end=$(date +%s.%N)
  rss=$(tail -n 1 "$work/rss")
  if [[ $beside == beside ]]; then
    wait $!
    parts=$(cat "$work/pieces")
  else
    parts=$(pieces_hash "$program" "$kind")
  fi
  printf '%-15s %d MiB in %.1f s%s, peak RSS %d KiB, output sha256 %s\n' "$program" \
    $((lines * 64 >> 20)) "$(awk "BEGIN { print $end - $start }")" "$note" "$rss" "$whole"
  if [[ $whole != "$parts" ]]; then
    echo "FAIL: $program: whole stream and $pieces line-aligned pieces differ ($parts)"
    return 1
  fi
}

check iscii_to_roman iscii
check roman_to_iscii roman
check rs_look_ahead roman beside
check roman_to_utf8 roman
check utf8_to_roman utf8
