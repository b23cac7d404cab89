#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the asset generator need, when missing.
# Idempotent: nothing is fetched when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git clang-format
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libpixman-1-dev
  libpugixml-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  openjdk-17-jdk-headless
  python3 python3-pil espeak-ng lame sox libsox-fmt-mp3 fonts-dejavu-core
  xvfb xauth xdotool
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
