#!/usr/bin/env bash
# Installs what is missing (Debian, Ubuntu), with sudo when not root.
#
#   tools/install-deps.sh          what the README's Quick start needs: the
#                                  build, the tests and the terminal tests
#   tools/install-deps.sh --all    and what the fuzzers, the format check, the
#                                  micro-benchmarks, the look at xwfile's maps
#                                  and the check of its zsh completion need
#                                  (.ci/run uses it; without chromium or zsh
#                                  those checks are skipped)
set -euo pipefail

packages=(
  cmake ninja-build g++ libncurses-dev
  libgtest-dev
  libcli11-dev nlohmann-json3-dev
  tmux procps git libxml2-utils
  libgettextpo-dev gettext
  groff-base
  libpng-dev libsndfile1-dev pkg-config
)
all_packages=(
  clang libclang-rt-dev
  clang-format
  libbenchmark-dev
  dialog
  chromium
  zsh
  sox imagemagick python3
)

case "${1:-}" in
  "") ;;
  --all) packages+=("${all_packages[@]}") ;;
  *)
    echo "usage: tools/install-deps.sh [--all]" >&2
    exit 2
    ;;
esac

have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
missing=()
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
