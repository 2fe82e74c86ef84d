#!/bin/bash
# The manual pages as man shows them: no words run together (an
# alternating-font macro such as .BR joins its arguments with no space, so
# text after its last argument must go on a line of its own), and no
# warning from groff. Usage: words_test.sh SOURCE_DIR
set -euo pipefail
src=$1
command -v groff >/dev/null || { echo "no groff: skipped"; exit 77; }
status=0
for page in "$src"/man/*.1; do
  warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1 || true)
  if [ -n "$warnings" ]; then
    echo "$page: groff warns:"; echo "$warnings"; status=1
  fi
  # 22 letters or more in a row are no word of these pages.
  joined=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -rLL=200n "$page" 2>/dev/null | col -bx |
    grep -nE '[A-Za-z]{22,}' || true)
  if [ -n "$joined" ]; then
    echo "$page: words run together:"; echo "$joined"; status=1
  fi
done
exit $status
