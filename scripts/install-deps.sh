#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing, plus any package named as an
# argument (scripts/fuzz.sh asks for clang this way). Safe to run again; needs root (or sudo) only when something
# is missing.
set -euo pipefail

PACKAGES=(
  g++ cmake make pkg-config
  libglm-dev nlohmann-json3-dev libcli11-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev librecast-dev libopenal-dev libvorbis-dev
  libcurl4-openssl-dev libcpp-httplib-dev libpng-dev libtinygltf-dev
  libsdl2-dev libsdl2-ttf-dev libepoxy-dev libfontconfig-dev libgl1-mesa-dri fonts-wqy-microhei
  libegl-dev libegl-mesa0
  xvfb xauth
  python3 python3-numpy python3-pil fonts-font-awesome
  fonts-dejavu-core
  "$@"
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "install-deps: missing packages (${missing[*]}) and not root; install them and retry" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
