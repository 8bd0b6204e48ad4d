#!/usr/bin/env bash
# Each manual page must format without a single groff warning, and man must
# render it; each gives its command line, its exit statuses, its messages
# and the marks.
set -euo pipefail
status=0
for page in "$@"; do
  name=$(basename "$page" .1)
  warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1) || { echo "FAIL: groff failed on $page"; status=1; }
  if [[ -n $warnings ]]; then echo "FAIL: $page: $warnings"; status=1; fi
  text=$(MANWIDTH=80 man --warnings -l "$page" 2>"${TMPDIR:-/tmp}/man-err.$$") || { echo "FAIL: man -l $page"; status=1; }
  if [[ -s ${TMPDIR:-/tmp}/man-err.$$ ]]; then echo "FAIL: man -l $page: $(cat "${TMPDIR:-/tmp}/man-err.$$")"; status=1; fi
  rm -f "${TMPDIR:-/tmp}/man-err.$$"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS INPUT "LETTER CHART" "CODE CHART" MARKS "EXIT STATUS" DIAGNOSTICS EXAMPLES "ROUND TRIP"; do
    grep -q "^$section\$" <<<"$text" || { echo "FAIL: $page has no $section"; status=1; }
  done
  grep -q "^       $name - " <<<"$text" || { echo "FAIL: $page does not name $name"; status=1; }
  grep -qF -- "$name [file...]" <<<"$text" || { echo "FAIL: $page: no file operands in the synopsis"; status=1; }
  for option in --help --version; do
    grep -qE -- "^       $option( |\$)" <<<"$text" || { echo "FAIL: $page does not explain $option"; status=1; }
  done
  flat=$(tr -s ' \n' '  ' <<<"$text") # the words of the page, lines joined
  for message in "write error: " "input in scanner failed" "out of dynamic memory in yy_create_buffer()" \
    "$name: file: reason" "$name: unknown option 'option'" "Try '$name --help'."; do
    grep -qF -- "$message" <<<"$flat" || { echo "FAIL: $page lacks the message $message"; status=1; }
  done
  for mark in @ a Y V Z _ Q L; do
    grep -qE "^       $mark {6}" <<<"$text" || { echo "FAIL: $page does not explain the mark $mark"; status=1; }
  done
  echo "checked $page"
done
exit $status
