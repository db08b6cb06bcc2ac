#!/usr/bin/env bash
# Formats each manual page given with groff, every warning on, and checks it
# with mandoc's linter where mandoc is installed; any message fails the page.
# Exits with 77 (skipped) without groff.
set -euo pipefail
if ! command -v groff >/dev/null; then
  echo "groff is not installed: skipped"
  exit 77
fi
status=0
for page in "$@"; do
  messages=$({
    LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" || true
    if command -v mandoc >/dev/null; then mandoc -T lint -W warning "$page" || true; fi
  } 2>&1)
  if [[ -n $messages ]]; then
    echo "FAIL $page"
    echo "$messages"
    status=1
  else
    echo "ok   $page"
  fi
done
exit $status
