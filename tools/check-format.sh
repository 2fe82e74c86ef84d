#!/usr/bin/env bash
# Checks that every tracked C++ file is formatted as the committed
# .clang-format says; lists the files that are not and ends with status 1.
#
#   tools/check-format.sh          check only (what CI runs)
#   tools/check-format.sh --fix    format those files in place
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}
command -v "$clang_format" >/dev/null ||
  { echo "$clang_format not found (tools/install-deps.sh installs it)" >&2; exit 2; }
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.cc' '*.hpp')

if [ "${1:-}" = "--fix" ]; then
  "$clang_format" -i --style=file -- "${files[@]}"
  exit 0
fi

bad=()
for f in "${files[@]}"; do
  "$clang_format" --dry-run --Werror --style=file -- "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "${#bad[@]} of ${#files[@]} files differ from .clang-format ($("$clang_format" --version)):"
  printf '  %s\n' "${bad[@]}"
  echo "see the changes with: $clang_format --dry-run --style=file FILE; apply them: $0 --fix"
  exit 1
fi
echo "all ${#files[@]} C++ files match .clang-format"
