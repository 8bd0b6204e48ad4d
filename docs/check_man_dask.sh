#!/usr/bin/env bash
# The manual page of cnvrt-dask formats without a groff warning, man renders
# it, it has its sections, and it documents every option of cnvrt-dask
# --help and no other.
# usage: check_man_dask.sh PAGE CNVRT_DASK
set -euo pipefail
page=$1 command=$2
status=0
warnings=$(groff -man -ww -z "$page" 2>&1) || { echo "FAIL: groff failed on $page"; status=1; }
if [[ -n $warnings ]]; then echo "FAIL: $page: $warnings"; status=1; fi
err=$(mktemp)
trap 'rm -f "$err"' EXIT
text=$(MANWIDTH=80 man --warnings -l "$page" 2>"$err") || { echo "FAIL: man -l $page"; status=1; }
if [[ -s $err ]]; then echo "FAIL: man -l $page: $(cat "$err")"; status=1; fi
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES NOTES "SEE ALSO"; do
  grep -q "^$section\$" <<<"$text" || { echo "FAIL: $page has no $section"; status=1; }
done
grep -q "^       cnvrt-dask - " <<<"$text" || { echo "FAIL: $page does not name cnvrt-dask"; status=1; }
help=$("$command" --help)
options() { grep -o -- '--[a-z][a-z-]*' | grep -vx -- '--help' | sort -u; }
in_help=$(options <<<"$help")
in_page=$(sed -n '/^OPTIONS$/,/^EXIT STATUS$/p' <<<"$text" | grep -E '^       --' | options)
if [[ $in_help != "$in_page" ]]; then
  echo "FAIL: the options of cnvrt-dask --help and of OPTIONS in $page differ:"
  diff <(echo "$in_help") <(echo "$in_page") || true
  status=1
fi
for s in 0 1 2 130; do
  grep -qE "^       $s\b" <<<"$text" || { echo "FAIL: $page does not explain exit status $s"; status=1; }
done
echo "checked $page"
exit $status
