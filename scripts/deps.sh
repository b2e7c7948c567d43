#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when one is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-dejavu-core
  libegl-mesa0 libgl1-mesa-dri libegl-dev libgles-dev libepoxy-dev
  libstb-dev libbox2d-dev libbullet-dev nlohmann-json3-dev rapidjson-dev libtinyxml2-dev
  libpng-dev libcurl4-openssl-dev libssl-dev libglm-dev libtbb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)
if [ "${QUARN_WITH_XVFB:-0}" = 1 ]; then packages+=(xvfb xauth); fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
