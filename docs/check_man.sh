#!/usr/bin/env bash
# Each manual page must format without a single groff warning, and man must
# render it; each names its exit statuses and the marks.
set -euo pipefail
status=0
for page in "$@"; do
  name=$(basename "$page" .1)
  warnings=$(groff -man -ww -z "$page" 2>&1) || { echo "FAIL: groff failed on $page"; status=1; }
  if [[ -n $warnings ]]; then echo "FAIL: $page: $warnings"; status=1; fi
  text=$(MANWIDTH=80 man --warnings -l "$page" 2>"${TMPDIR:-/tmp}/man-err.$$") || { echo "FAIL: man -l $page"; status=1; }
  if [[ -s ${TMPDIR:-/tmp}/man-err.$$ ]]; then echo "FAIL: man -l $page: $(cat "${TMPDIR:-/tmp}/man-err.$$")"; status=1; fi
  rm -f "${TMPDIR:-/tmp}/man-err.$$"
  for section in NAME SYNOPSIS DESCRIPTION "LETTER CHART" "CODE CHART" MARKS "EXIT STATUS" EXAMPLES "ROUND TRIP"; do
    grep -q "^$section\$" <<<"$text" || { echo "FAIL: $page has no $section"; status=1; }
  done
  grep -q "^       $name - " <<<"$text" || { echo "FAIL: $page does not name $name"; status=1; }
  for message in "write error: " "input in scanner failed" "out of dynamic memory in yy_create_buffer()"; do
    grep -qF -- "$message" <<<"$text" || { echo "FAIL: $page lacks the message $message"; status=1; }
  done
  for mark in @ a Y V Z _ Q L; do
    grep -qE "^       $mark {6}" <<<"$text" || { echo "FAIL: $page does not explain the mark $mark"; status=1; }
  done
  echo "checked $page"
done
exit $status
