# Sourced by scripts/run and scripts/test: makes sure the Debian packages the
# build needs are installed, installing them when it may.
GARAGE_PACKAGES="cmake ninja-build g++ pkg-config ccache libsdl2-dev libsdl2-image-dev \
libsdl2-mixer-dev zlib1g-dev libpng-dev libbox2d-dev libcairo2-dev libjpeg62-turbo-dev fonts-dejavu-core nlohmann-json3-dev libpugixml-dev \
libgtest-dev libgmock-dev googletest libbenchmark-dev libegl1 libegl-mesa0 libgl1-mesa-dri libsfml-dev \
xvfb xauth xdotool twm clang-format default-jdk-headless clang libclang-rt-14-dev \
desktop-file-utils appstream dpkg-dev file jq bsdextrautils"

garage_missing_packages() {
  local missing=""
  for p in $GARAGE_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  echo "$missing"
}

garage_install_deps() {
  local missing
  missing=$(garage_missing_packages)
  [ -z "$missing" ] && return 0
  echo "Installing:$missing"
  if [ "$(id -u)" = 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
  else
    echo "These packages are missing. Install them with:"
    echo "  sudo apt-get install -y$missing"
    return 1
  fi
}
