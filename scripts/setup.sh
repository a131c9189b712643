# Shared set-up of test.sh and run.sh: the Debian packages the build needs.
MAROVA_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config lld clang
  libgtest-dev libgmock-dev libbenchmark-dev
  libssl-dev zlib1g-dev libpng-dev libjpeg62-turbo-dev
  libsdl2-dev libopenal-dev libsndfile1-dev
  libegl-dev libgl-dev libgles-dev libegl1-mesa-dev libgles2-mesa-dev libegl-mesa0 libgl1-mesa-dri
  libfreetype-dev libfontconfig-dev fonts-nanum
  libx11-dev xvfb libxtst6 python3
  glslang-dev libspirv-cross-c-shared-dev
)

# Installs the packages that are missing; does nothing when all are present.
marova_install_packages() {
  local missing=()
  local p
  for p in "${MAROVA_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
