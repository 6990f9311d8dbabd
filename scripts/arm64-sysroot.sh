#!/usr/bin/env bash
# Builds the arm64 sysroot the cross build compiles and links against, and qemu runs the tests
# in: Debian's own arm64 packages, unpacked into a folder.
#   scripts/arm64-sysroot.sh [SYSROOT]      default build/arm64-sysroot
#
# Nothing on this machine changes: apt runs with a private state folder (its own package lists,
# an empty "installed" list and its own download cache), so the machine's dpkg architectures and
# installed packages stay as they are, and no amd64 -dev package can be replaced by an arm64 one.
# Safe to run again: the sysroot is rebuilt only when the package list below changes.
set -euo pipefail
cd "$(dirname "$0")/.."
sysroot=$(realpath -m "${1:-build/arm64-sysroot}")
state=$(realpath -m "build/arm64-apt")

# The same libraries as scripts/install-deps.sh, for arm64, plus Mesa's software renderer (the
# render tests open an ES context under qemu) and the C and C++ runtime the programs load.
packages=(
  libc6-dev libstdc++-12-dev
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  libimgui-dev libstb-dev libglm-dev
  libbullet-dev librecast-dev libsqlite3-dev nlohmann-json3-dev libcli11-dev
  libfmt-dev libgtest-dev libgmock-dev libbenchmark-dev
)

stamp="$sysroot/.packages"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "${packages[*]}" ]; then
  exit 0
fi

# Debian's source list of this machine (deb822 or the classic one), read but not changed.
sources=/etc/apt/sources.list.d/debian.sources
[ -f "$sources" ] || sources=/etc/apt/sources.list
if [ ! -f "$sources" ]; then
  echo "error: no Debian source list found (/etc/apt/sources.list.d/debian.sources or /etc/apt/sources.list)" >&2
  exit 1
fi

mkdir -p "$state/lists/partial" "$state/archives/partial" "$state/parts"
: >"$state/status"
cat >"$state/apt.conf" <<EOF
APT::Architecture "arm64";
APT::Architectures { "arm64"; };
APT::Install-Recommends "false";
Dir::State "$state";
Dir::State::Lists "$state/lists";
Dir::State::status "$state/status";
Dir::Cache "$state";
Dir::Cache::Archives "$state/archives";
Dir::Etc::SourceList "$sources";
Dir::Etc::SourceParts "$state/parts";
Dir::Etc::Preferences "$state/parts/none";
Dir::Etc::PreferencesParts "$state/parts";
Debug::NoLocking "true";
EOF
# Downloads as the invoking user (no sandbox user needed for a private cache).
export APT_CONFIG="$state/apt.conf"
apt_opts=(-o APT::Sandbox::User=root)
[ "$(id -u)" -eq 0 ] || apt_opts=(-o APT::Sandbox::User="$(id -un)")

echo "arm64 sysroot: fetching Debian's arm64 package lists"
apt-get "${apt_opts[@]}" -q update >/dev/null
echo "arm64 sysroot: downloading ${packages[*]} and what they depend on"
# With an empty "installed" list apt resolves the whole dependency closure, down to libc6.
apt-get "${apt_opts[@]}" -q -y install --download-only "${packages[@]}" >/dev/null

echo "arm64 sysroot: unpacking into $sysroot"
rm -rf "$sysroot"
mkdir -p "$sysroot/usr"
for deb in "$state"/archives/*.deb; do
  dpkg-deb -x "$deb" "$sysroot"
done
# Debian 12 keeps /lib, /bin and /sbin inside /usr (merged /usr); the packages still ship some
# files under /lib, so fold them in and leave the usual links.
for dir in lib bin sbin; do
  if [ -d "$sysroot/$dir" ] && [ ! -L "$sysroot/$dir" ]; then
    mkdir -p "$sysroot/usr/$dir"
    cp -a "$sysroot/$dir/." "$sysroot/usr/$dir/"
    rm -rf "${sysroot:?}/$dir"
  fi
  ln -sfn "usr/$dir" "$sysroot/$dir"
done
# Links that point at an absolute path (libfoo.so -> /lib/...) would leave the sysroot and find
# this machine's amd64 files: make them relative.
find "$sysroot" -type l -lname '/*' | while read -r link; do
  target=$(readlink "$link")
  ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$sysroot$target")" "$link"
done
echo "${packages[*]}" >"$stamp"
echo "arm64 sysroot: ready ($(du -sh "$sysroot" | cut -f1))"
