# Shared by the test command: the Windows build (mingw-w64, posix threads) of the core, the
# driver and their tests, run under wine. Sourced after common.sh.
QUILLET_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine64 wine)
QUILLET_BUILD_WINDOWS="${QUILLET_BUILD_WINDOWS:-$QUILLET_BUILD/windows}"
QUILLET_TOOLCHAIN="$QUILLET_ROOT/cmake/mingw-w64-x86_64.cmake"
QUILLET_HOST_DRIVE="Z:"  # how wine shows the host's root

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
  [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wineserver -p
  wine wineboot --init >/dev/null 2>&1
}

quillet_windows_stop() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null || true
}

# Builds quillet_core, quillet-cli and their tests for Windows and runs the tests under wine.
quillet_windows_test() {
  quillet_windows_sysroot
  cmake -S "$QUILLET_ROOT" -B "$QUILLET_BUILD_WINDOWS/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$QUILLET_TOOLCHAIN" -DQUILLET_WINDOWS_SYSROOT="$QUILLET_BUILD_WINDOWS/sysroot" \
    -DQUILLET_BUILD_GUI=OFF -DQUILLET_BUILD_BENCH=OFF >/dev/null
  cmake --build "$QUILLET_BUILD_WINDOWS/build" -j2
  (cd "$QUILLET_BUILD_WINDOWS/build" && ctest --output-on-failure -j2)
}

# The demo clinic through the Linux and the Windows driver: the same JSON (apart from line
# ends) for every receipt of the four claim files, and the same no_code.txt.
quillet_windows_compare_demo() {
  local out="$QUILLET_BUILD_WINDOWS/demo-compare" demo="$QUILLET_ROOT/demo"
  local linux_cli="$QUILLET_BUILD/cli/quillet-cli" windows_cli="$QUILLET_BUILD_WINDOWS/build/cli/quillet-cli.exe"
  local claim count i k keys
  rm -rf "$out"
  mkdir -p "$out/linux" "$out/windows"
  cp "$demo/kvz.ini" "$out/linux/"
  cp "$demo/kvz.ini" "$out/windows/"
  for claim in jcsvs.uke jcsvk.uke jcsvkou.uke jcsvkk.uke; do
    count=$(cd "$out/linux" && QUILLET_DRIVE_C="$demo/c" "$linux_cli" --json "C:\\kvz\\work\\$claim" |
            sed -n 's/.*"FReceiptCount": \([0-9]*\).*/\1/p')
    if [ "${count:-0}" -eq 0 ]; then
      echo "demo comparison: no receipt in $claim" >&2
      return 1
    fi
    for ((i = 0; i < count; i++)); do
      keys=()
      for ((k = 0; k < i; k++)); do keys+=(--do key:x); done
      (cd "$out/linux" && QUILLET_DRIVE_C="$demo/c" "$linux_cli" --json "${keys[@]}" "C:\\kvz\\work\\$claim") \
        > "$out/linux/$claim.$i.json"
      (cd "$out/windows" && QUILLET_DRIVE_C="$QUILLET_HOST_DRIVE$demo/c" wine "$windows_cli" --json "${keys[@]}" \
        "C:\\kvz\\work\\$claim") | tr -d '\r' > "$out/windows/$claim.$i.json"
    done
  done
  diff -r "$out/linux" "$out/windows"
  echo "The Linux and the Windows driver agree on the demo clinic's $(ls "$out/linux" | grep -c json) receipts."
}

# Everything above, with wine ended at the end whatever happens; prints the time it took.
quillet_windows_all() {
  local start=$SECONDS
  trap quillet_windows_stop EXIT
  quillet_windows_wine
  quillet_windows_test
  quillet_windows_compare_demo
  quillet_windows_stop
  echo "Windows build and tests under wine: $((SECONDS - start)) s"
}
