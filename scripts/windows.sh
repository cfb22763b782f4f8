# Shared by the test command: the Windows build (mingw-w64, posix threads) of the core, the
# driver and their tests, run under wine. Sourced after common.sh.
QUILLET_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine64 wine)
QUILLET_BUILD_WINDOWS="${QUILLET_BUILD_WINDOWS:-$QUILLET_BUILD/windows}"
QUILLET_TOOLCHAIN="$QUILLET_ROOT/cmake/mingw-w64-x86_64.cmake"

# What Debian ships for Linux only: GoogleTest built with mingw from its sources, and the
# header-only nlohmann-json and CLI11 (headers and CMake package files linked, not copied).
quillet_windows_sysroot() {
  local sysroot="$QUILLET_BUILD_WINDOWS/sysroot"
  if [ ! -f "$sysroot/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cmake -S /usr/src/googletest -B "$QUILLET_BUILD_WINDOWS/googletest" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$QUILLET_TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$sysroot" >/dev/null
    cmake --build "$QUILLET_BUILD_WINDOWS/googletest" --target install -j2 >/dev/null
  fi
  mkdir -p "$sysroot/include" "$sysroot/share/cmake"
  ln -sfn /usr/include/nlohmann "$sysroot/include/nlohmann"
  ln -sfn /usr/include/CLI "$sysroot/include/CLI"
  ln -sfn /usr/share/cmake/nlohmann_json "$sysroot/share/cmake/nlohmann_json"
  ln -sfn /usr/share/cmake/CLI11 "$sysroot/share/cmake/CLI11"
}

# A wine of our own inside the build folder, without a display, quiet; started once for all
# tests and ended by quillet_windows_stop.
quillet_windows_wine() {
  export WINEPREFIX="$QUILLET_BUILD_WINDOWS/wineprefix" WINEDEBUG=-all WINEARCH=win64
  export WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
  rm -rf "$WINEPREFIX"
  wineserver -p
  wine wineboot --init
}

quillet_windows_stop() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null || true
}

# Builds quillet_core, quillet-cli and their tests for Windows and runs the tests under wine.
quillet_windows_test() {
  quillet_windows_sysroot
  trap quillet_windows_stop EXIT
  quillet_windows_wine
  cmake -S "$QUILLET_ROOT" -B "$QUILLET_BUILD_WINDOWS/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$QUILLET_TOOLCHAIN" -DQUILLET_WINDOWS_SYSROOT="$QUILLET_BUILD_WINDOWS/sysroot" \
    -DQUILLET_BUILD_GUI=OFF -DQUILLET_BUILD_BENCH=OFF >/dev/null
  cmake --build "$QUILLET_BUILD_WINDOWS/build" -j2
  (cd "$QUILLET_BUILD_WINDOWS/build" && ctest --output-on-failure -j2)
}
