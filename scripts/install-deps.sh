#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need.
#   scripts/install-deps.sh --arm64   also the arm64 cross compiler and qemu (scripts/test-arm64)
# Safe to run again: apt-get is only called when something is missing.
set -euo pipefail

# xvfb and xauth run the game's window without a screen (screenshot scenarios); clang-format
# keeps the sources' layout (scripts/check-format.sh, run by ./test); python3 and time format
# and measure bench/run's figures (the peer engine's packages: bench/peer/run installs them).
# clang-16 and its runtime build the fuzz targets and the float-cast-overflow checked tests (the
# `fuzz` preset; clang 16 is the first Debian clang whose C++20 library support the sources need).
packages=(
  g++ cmake make pkg-config clang-format
  libsdl2-dev libgles-dev libegl-dev
  libgl1-mesa-dri libegl-mesa0 libglx-mesa0 xvfb xauth
  libimgui-dev libstb-dev fonts-dejavu-core libglm-dev
  libbullet-dev librecast-dev libsqlite3-dev nlohmann-json3-dev libcli11-dev
  libfmt-dev libgtest-dev libgmock-dev libbenchmark-dev
  clang-16 libclang-rt-16-dev
  python3 time
)
# The arm64 build: Debian's aarch64 cross compiler, and qemu's user-mode emulator to run its tests
# (its libraries come from scripts/arm64-sysroot.sh, not from apt).
if [ "${1:-}" = "--arm64" ]; then
  packages+=(g++-aarch64-linux-gnu qemu-user-static)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "error: these packages are missing and sudo is not available: ${missing[*]}" >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 update
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y \
  --no-install-recommends "${missing[@]}"
