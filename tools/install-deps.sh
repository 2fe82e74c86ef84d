#!/usr/bin/env bash
# Installs what building and testing need, where it is missing (Debian, Ubuntu).
#
#   tools/install-deps.sh          the build and the tests
#   tools/install-deps.sh --all    and chromium, for the test that looks at xwfile's maps
#                                  (.ci/run uses it; without it that test is skipped)
set -euo pipefail
packages=(cmake ninja-build g++ libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev tmux git
  clang libclang-rt-dev clang-format libcli11-dev nlohmann-json3-dev libxml2-utils)
case "${1:-}" in
  "") ;;
  --all) packages+=(chromium) ;;
  *)
    echo "usage: tools/install-deps.sh [--all]" >&2
    exit 2
    ;;
esac
missing=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for pkg in "${packages[@]}"; do
  have_pkg "$pkg" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
