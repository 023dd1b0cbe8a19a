#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing all three targets need.
# Run as root; otherwise it only prints the apt-get line to run.
set -euo pipefail

PACKAGES=(
  ca-certificates git
  g++ cmake ninja-build make pkg-config
  g++-multilib
  googletest libgtest-dev libbenchmark-dev libfast-float-dev
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  clang-14 libclang-rt-14-dev llvm-14 lld-14
  valgrind python3 python3-matplotlib
  wine wine32:i386
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" != 0 ]; then
  echo "Missing packages. As root, run:" >&2
  echo "  dpkg --add-architecture i386 && apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
dpkg --add-architecture i386
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
