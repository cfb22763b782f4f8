# Shared by the run and test commands: Debian packages and the build.
set -euo pipefail
QUILLET_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QUILLET_BUILD="${QUILLET_BUILD:-$QUILLET_ROOT/build}"

QUILLET_PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-translations-l10n xvfb xauth fonts-ipafont-gothic
                  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libcli11-dev
                  clang-14 libclang-rt-14-dev)
# The sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer, the fuzz targets).
QUILLET_SAN_BUILD="${QUILLET_SAN_BUILD:-$QUILLET_ROOT/build-san}"

quillet_install_packages() {
  local missing=()
  for p in "${QUILLET_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    echo "Missing Debian packages. Run this once, then try again:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
}

quillet_build() {
  cmake -S "$QUILLET_ROOT" -B "$QUILLET_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$QUILLET_BUILD" "$@"
}

# Core library, driver, their tests and the libFuzzer targets, all with
# AddressSanitizer and UndefinedBehaviorSanitizer (clang; no window, no benchmarks).
quillet_build_sanitized() {
  CXX=clang++-14 cmake -S "$QUILLET_ROOT" -B "$QUILLET_SAN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DQUILLET_SANITIZE=ON -DQUILLET_FUZZ=ON \
    -DQUILLET_BUILD_GUI=OFF -DQUILLET_BUILD_BENCH=OFF >/dev/null
  cmake --build "$QUILLET_SAN_BUILD" "$@"
}
