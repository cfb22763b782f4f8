# Shared by the test command: the Windows build (mingw-w64, posix threads) of the core, the
# driver and their tests, run under wine. Sourced after common.sh.
QUILLET_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine64 wine qt6-base-dev-tools
                          locales xvfb xauth fonts-ipafont-gothic imagemagick)
# Qt 6 for Windows, prebuilt with Debian's mingw-w64 from Debian's Qt source: a build tool beside
# the checkout, unpacked into the build folder, never into the repository.
QUILLET_QT_MINGW="${QUILLET_QT_MINGW:-$QUILLET_ROOT/../shared/tools/qt6-mingw}"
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

# Every start of a Windows program, with the address space laid out without randomness, as CTest
# does (see the emulator in cmake/mingw-w64-x86_64.cmake): otherwise about one start in a few
# thousand finds its heap where wine maps the page Windows shares with every process, and ends at
# once. The processes wine starts from it (wineboot's services, a test's driver) inherit this.
quillet_wine() {
  setarch -R wine "$@"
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
  quillet_wine wineboot --init >/dev/null 2>&1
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
  cp "$demo/kvz.ini" "$demo/quillet.ini" "$out/linux/"
  cp "$demo/kvz.ini" "$demo/quillet.ini" "$out/windows/"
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
      (cd "$out/windows" && QUILLET_DRIVE_C="$QUILLET_HOST_DRIVE$demo/c" quillet_wine "$windows_cli" --json "${keys[@]}" \
        "C:\\kvz\\work\\$claim") | tr -d '\r' > "$out/windows/$claim.$i.json"
    done
  done
  diff -r "$out/linux" "$out/windows"
  echo "The Linux and the Windows driver agree on the demo clinic's $(ls "$out/linux" | grep -c json) receipts."
}

# The window for Windows: quillet.exe built against the prebuilt Qt (its host tools, moc and
# rcc, from the Linux Qt), with the compiler runtime as DLLs like Qt's own.
quillet_windows_gui_build() {
  local qt="$QUILLET_BUILD_WINDOWS/prefix"
  if [ ! -f "$qt/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
    if [ ! -f "$QUILLET_QT_MINGW/qt6.4.2-mingw64-prefix.tar.xz" ]; then
      echo "Qt for mingw-w64 not found in $QUILLET_QT_MINGW (set QUILLET_QT_MINGW)" >&2
      return 1
    fi
    mkdir -p "$QUILLET_BUILD_WINDOWS"
    tar -xJf "$QUILLET_QT_MINGW/qt6.4.2-mingw64-prefix.tar.xz" -C "$QUILLET_BUILD_WINDOWS"
  fi
  quillet_windows_sysroot
  cmake -S "$QUILLET_ROOT" -B "$QUILLET_BUILD_WINDOWS/gui" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$QUILLET_TOOLCHAIN" -DQT_HOST_PATH=/usr \
    -DQUILLET_WINDOWS_SHARED_RUNTIME=ON -DQUILLET_WINDOWS_SYSROOT="$QUILLET_BUILD_WINDOWS/sysroot" \
    -DQUILLET_BUILD_BENCH=OFF >/dev/null
  cmake --build "$QUILLET_BUILD_WINDOWS/gui" --target quillet -j2
}

# A second wine for the window: a virtual X display (the windows platform plugin needs one,
# even to draw a picture), a Japanese locale (code page 932, as on a clinic's PC) and a Japanese
# font from Debian in the prefix, which also stands in for the Windows dialog fonts.
quillet_windows_gui_wine() {
  local out="$QUILLET_BUILD_WINDOWS" font=/usr/share/fonts/opentype/ipafont-gothic
  quillet_windows_stop
  if [ ! -f "$out/locale/ja_JP.UTF-8/LC_CTYPE" ]; then
    mkdir -p "$out/locale"
    localedef -i ja_JP -f UTF-8 "$out/locale/ja_JP.UTF-8" 2>/dev/null || [ -f "$out/locale/ja_JP.UTF-8/LC_CTYPE" ]
  fi
  export LOCPATH="$out/locale"
  export LC_ALL=ja_JP.UTF-8 2>/dev/null  # bash itself warns: it read LOCPATH before
  rm -f "$out/xvfb.display"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$out/xvfb.display" 2>/dev/null &
  QUILLET_XVFB_PID=$!
  local i
  for ((i = 0; i < 100; i++)); do [ -s "$out/xvfb.display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$out/xvfb.display")"
  export WINEPREFIX="$out/wineprefix-gui" WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wineserver -p
  quillet_wine wineboot --init >/dev/null 2>&1
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  ln -sf "$font/ipag.ttf" "$font/ipagp.ttf" "$WINEPREFIX/drive_c/windows/Fonts/"
  for face in "MS Shell Dlg" "MS Shell Dlg 2" "Tahoma" "MS UI Gothic" "Meiryo UI"; do
    quillet_wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ /d IPAPGothic /f >/dev/null 2>&1
  done
}

quillet_windows_gui_stop() {
  quillet_windows_stop
  if [ -n "${QUILLET_XVFB_PID:-}" ]; then kill "$QUILLET_XVFB_PID" 2>/dev/null || true; fi
  QUILLET_XVFB_PID=
}

# Pictures the demo clinic with the quillet.exe of folder DIR, started from folder START (which
# holds kvz.ini) with drive C at DRIVE_C: the seventh receipt with its prescriptions beside it,
# into the PNG file OUT; then checks the picture.
quillet_windows_gui_screenshot() {
  local dir="$1" start="$2" drive_c="$3" out="$4" log="$4.log"
  rm -f "$out"
  (cd "$start" && QUILLET_DRIVE_C="$QUILLET_HOST_DRIVE$drive_c" \
     quillet_wine "$dir/quillet.exe" --screenshot "$QUILLET_HOST_DRIVE$out" --keys xxxxxxb 'C:\kvz\work\jcsvs.uke') \
     >"$log" 2>&1 || { cat "$log" >&2; echo "quillet.exe --screenshot failed under wine" >&2; return 1; }
  quillet_windows_check_picture "$out"
}

# The window as built, with Qt's DLLs and plugins where the build found them.
quillet_windows_gui_run() {
  local qt="$QUILLET_BUILD_WINDOWS/prefix" start="$QUILLET_BUILD_WINDOWS/demo-gui" h="$QUILLET_HOST_DRIVE"
  rm -rf "$start"
  mkdir -p "$start"
  cp "$QUILLET_ROOT/demo/kvz.ini" "$start/"
  WINEPATH="$h$qt/bin;$h/usr/lib/gcc/x86_64-w64-mingw32/12-posix;$h/usr/x86_64-w64-mingw32/lib" \
  QT_PLUGIN_PATH="$h$qt/plugins" \
    quillet_windows_gui_screenshot "$QUILLET_BUILD_WINDOWS/gui/gui" "$start" "$QUILLET_ROOT/demo/c" \
      "$QUILLET_BUILD_WINDOWS/screenshot.png"
}

# The picture holds the main window (1379 x 753) with the prescription window beside it, which
# the program pictures only when the prescription check opened it. Whether the Japanese text is
# drawn (and not as empty boxes) is not told by the script: look at build/windows/*.png.
quillet_windows_check_picture() {
  local png="$1" size
  size=$(identify -format '%w %h' "$png") || return 1
  read -r width height <<<"$size"
  if [ "$width" -le 1379 ] || [ "$height" -lt 753 ]; then
    echo "$png: ${width}x${height}, not the main window with the prescription window beside it" >&2
    return 1
  fi
  echo "$png: ${width}x${height}"
}

# The Windows zip: one folder a clinic unpacks anywhere and starts quillet.exe from.
QUILLET_VERSION="$(sed -n 's/^project(Quillet VERSION \([0-9.]*\).*/\1/p' "$QUILLET_ROOT/CMakeLists.txt")"
QUILLET_ZIP_NAME="quillet-$QUILLET_VERSION-windows-x64"
QUILLET_ZIP="$QUILLET_BUILD_WINDOWS/$QUILLET_ZIP_NAME.zip"
QUILLET_RUNTIME_DLLS=(/usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++-6.dll
                      /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libgcc_s_seh-1.dll
                      /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll)
# Everything the zip holds but the demo clinic and the guide (checked file by file).
# The readme a clerk sees first when she opens the zip, at its top.
QUILLET_ZIP_README="はじめにお読みください.txt"
QUILLET_ZIP_FILES=(quillet.exe quillet-cli.exe run-demo.cmd SOURCES.txt "$QUILLET_ZIP_README"
                   Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll
                   platforms/qwindows.dll styles/qwindowsvistastyle.dll translations/qtbase_ja.qm
                   licenses/LGPL-3.0-only.txt licenses/GPL-2.0-only.txt licenses/GPL-3.0-only.txt
                   licenses/Qt-GPL-exception-1.0.txt licenses/BSD-3-Clause.txt licenses/MIT.txt
                   licenses/gcc-runtime-copyright.txt licenses/mingw-w64-copyright.txt
                   licenses/qt-patches/qwindows-directwrite-needs-direct2d.patch licenses/qt-patches/build.sh)
# DLLs every Windows has: the only ones a program of the zip may need from outside it.
QUILLET_WINDOWS_SYSTEM_DLLS="kernel32.dll msvcrt.dll shell32.dll user32.dll gdi32.dll advapi32.dll ole32.dll
  oleaut32.dll comdlg32.dll imm32.dll winmm.dll ws2_32.dll uxtheme.dll dwmapi.dll shlwapi.dll version.dll
  netapi32.dll userenv.dll mpr.dll authz.dll setupapi.dll wtsapi32.dll d3d9.dll dxgi.dll d3d11.dll
  shcore.dll comctl32.dll"

# Puts the zip's folder together in $QUILLET_BUILD_WINDOWS/zip, checks it and zips it.
quillet_windows_zip() {
  local stage="$QUILLET_BUILD_WINDOWS/zip/$QUILLET_ZIP_NAME" qt="$QUILLET_BUILD_WINDOWS/prefix"
  local strip=x86_64-w64-mingw32-strip f
  rm -rf "$QUILLET_BUILD_WINDOWS/zip" "$QUILLET_ZIP"
  mkdir -p "$stage"/{platforms,styles,translations,licenses/qt-patches}
  $strip -o "$stage/quillet.exe" "$QUILLET_BUILD_WINDOWS/gui/gui/quillet.exe"
  $strip -o "$stage/quillet-cli.exe" "$QUILLET_BUILD_WINDOWS/build/cli/quillet-cli.exe"
  # The DLLs without their debugging symbols (a third of the size).
  for f in "$qt"/bin/Qt6{Core,Gui,Widgets}.dll "${QUILLET_RUNTIME_DLLS[@]}"; do
    $strip --strip-unneeded -o "$stage/$(basename "$f")" "$f"
  done
  $strip --strip-unneeded -o "$stage/platforms/qwindows.dll" "$qt/plugins/platforms/qwindows.dll"
  $strip --strip-unneeded -o "$stage/styles/qwindowsvistastyle.dll" "$qt/plugins/styles/qwindowsvistastyle.dll"
  cp /usr/share/qt6/translations/qtbase_ja.qm "$stage/translations/"
  cp "$QUILLET_ROOT/packaging/windows/run-demo.cmd" "$QUILLET_ROOT/packaging/SOURCES.txt" "$stage/"
  # UTF-8 with a byte-order mark and CR LF: Notepad of every Windows reads it as Japanese.
  { printf '\xef\xbb\xbf'
    sed -e "s/@VERSION@/$QUILLET_VERSION/" -e 's/$/\r/' "$QUILLET_ROOT/packaging/windows/readme-ja.txt.in"
  } > "$stage/$QUILLET_ZIP_README"
  cp "$QUILLET_QT_MINGW"/licenses/*.txt "$stage/licenses/"
  cp "$QUILLET_QT_MINGW/qwindows-directwrite-needs-direct2d.patch" "$QUILLET_QT_MINGW/build.sh" "$stage/licenses/qt-patches/"
  cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licenses/gcc-runtime-copyright.txt"
  cp /usr/share/doc/mingw-w64-common/copyright "$stage/licenses/mingw-w64-copyright.txt"
  mkdir -p "$stage/demo"
  cp -r "$QUILLET_ROOT/demo/kvz.ini" "$QUILLET_ROOT/demo/quillet.ini" "$QUILLET_ROOT/demo/c" "$stage/demo/"
  cp -r "$QUILLET_ROOT/docs/guide" "$stage/guide"
  quillet_windows_zip_check "$stage"
  # A UTF-8 locale: the zip then marks its names as UTF-8, so Explorer shows the Japanese name.
  (cd "$QUILLET_BUILD_WINDOWS/zip" && LC_ALL=C.UTF-8 cmake -E tar cf "$QUILLET_ZIP" --format=zip "$QUILLET_ZIP_NAME")
  quillet_windows_zip_names_check "$QUILLET_ZIP"
  echo "$QUILLET_ZIP: $(du -k "$QUILLET_ZIP" | cut -f1) KB"
}

# The zip's folder holds exactly the listed files besides the demo clinic and the guide; every
# program and DLL in it needs only DLLs that are in it or on every Windows; the window and Qt use
# the one C++ runtime shipped (no second one linked into the exe).
quillet_windows_zip_check() {
  local stage="$1" expected actual f dll bad=0
  expected=$(printf '%s\n' "${QUILLET_ZIP_FILES[@]}" | sort)
  actual=$(cd "$stage" && find . -type f ! -path './demo/*' ! -path './guide/*' | sed 's|^\./||' | sort)
  if [ "$expected" != "$actual" ]; then
    echo "zip contents differ from the list:" >&2
    diff <(echo "$expected") <(echo "$actual") >&2
    bad=1
  fi
  cmp -s <(cd "$QUILLET_ROOT/demo" && find kvz.ini quillet.ini c -type f | sort) <(cd "$stage/demo" && find . -type f | sed 's|^\./||' | sort) ||
    { echo "zip: the demo clinic is not whole" >&2; bad=1; }
  [ -f "$stage/guide/README.md" ] || { echo "zip: no guide" >&2; bad=1; }
  local shipped
  shipped=$(cd "$stage" && find . -name '*.dll' -printf '%f\n' | tr 'A-Z' 'a-z')
  while IFS= read -r f; do
    while IFS= read -r dll; do
      dll=$(tr 'A-Z' 'a-z' <<<"$dll")
      if ! grep -qxF "$dll" <<<"$shipped" && [[ " $(echo $QUILLET_WINDOWS_SYSTEM_DLLS) " != *" $dll "* ]] &&
         [[ "$dll" != api-ms-win-* ]]; then
        echo "zip: $f needs $dll, which is neither in the zip nor part of Windows" >&2
        bad=1
      fi
    done < <(x86_64-w64-mingw32-objdump -p "$stage/$f" | sed -n 's/^\s*DLL Name: //p')
  done < <(cd "$stage" && find . \( -name '*.exe' -o -name '*.dll' \) | sed 's|^\./||')
  quillet_windows_resource_check "$stage/quillet.exe" || bad=1
  quillet_windows_resource_check "$stage/quillet-cli.exe" || bad=1
  if ! grep -q 'DLL Name: libstdc++-6.dll' <<<"$(x86_64-w64-mingw32-objdump -p "$stage/quillet.exe")"; then
    echo "zip: quillet.exe does not use the shipped libstdc++-6.dll (a second C++ runtime beside Qt's)" >&2
    bad=1
  fi
  return $bad
}

# Every name in the zip that is not ASCII is marked as UTF-8 (general purpose bit 11), or Explorer
# would read it in the code page and show the readme's name garbled.
quillet_windows_zip_names_check() {
  python3 - "$1" <<'PY'
import sys, zipfile
bad = [i.filename for i in zipfile.ZipFile(sys.argv[1]).infolist()
       if not i.filename.isascii() and not i.flag_bits & 0x800]
for name in bad:
    print(f"zip: {name} is not marked as UTF-8", file=sys.stderr)
sys.exit(1 if bad else 0)
PY
}

# The programs carry their icon and their version (Explorer, a shortcut and the file's properties
# show them): a resource section with the version strings and every image of the icon file.
quillet_windows_resource_check() {
  local exe="$1" bad=0
  x86_64-w64-mingw32-objdump -h "$exe" | grep -q ' \.rsrc ' || { echo "$exe: no resources" >&2; return 1; }
  strings -el "$exe" | grep -qx "ProductVersion" || { echo "$exe: no version resource" >&2; bad=1; }
  strings -el -n 1 "$exe" | grep -qx "$QUILLET_VERSION" || { echo "$exe: its version resource lacks $QUILLET_VERSION" >&2; bad=1; }
  python3 - "$exe" "$QUILLET_ROOT/packaging/windows/quillet.ico" <<'PY' || bad=1
import struct, sys
exe, ico = (open(p, 'rb').read() for p in sys.argv[1:3])
count = struct.unpack_from('<H', ico, 4)[0]
for i in range(count):
    size, offset = struct.unpack_from('<II', ico, 6 + 16 * i + 8)
    if ico[offset:offset + size] not in exe:
        sys.exit(f"{sys.argv[1]}: icon image {i + 1} of {count} is not in it")
PY
  return $bad
}

# Unpacks the zip into a new folder and runs its programs there under wine (the window's wine
# must be running): the window pictures the demo clinic, and the driver checks a claim file.
quillet_windows_zip_test() {
  local where status
  where=$(mktemp -d "$QUILLET_BUILD_WINDOWS/unpacked.XXXXXX")
  (cd "$where" && cmake -E tar xf "$QUILLET_ZIP")
  local dir="$where/$QUILLET_ZIP_NAME"
  quillet_windows_gui_screenshot "$dir" "$dir/demo" "$dir/demo/c" "$QUILLET_BUILD_WINDOWS/zip-screenshot.png"
  status=0
  (cd "$dir/demo" && QUILLET_DRIVE_C="$QUILLET_HOST_DRIVE$dir/demo/c" quillet_wine "$dir/quillet-cli.exe" check 'C:\kvz\work\jcsvs.uke') \
    > "$QUILLET_BUILD_WINDOWS/zip-check.txt" 2>&1 || status=$?
  tr -d '\r' < "$QUILLET_BUILD_WINDOWS/zip-check.txt" | tail -n 1
  # Status 1: the demo clinic's claim file has findings, which the check lists.
  if [ "$status" -ne 1 ] || ! tr -d '\r' < "$QUILLET_BUILD_WINDOWS/zip-check.txt" | grep -q '^C:\\kvz\\work\\jcsvs.uke: 23 receipts'; then
    echo "the zip's quillet-cli.exe check failed (status $status)" >&2
    cat "$QUILLET_BUILD_WINDOWS/zip-check.txt" >&2
    return 1
  fi
  rm -rf "$where"
}

# Everything above, with wine ended at the end whatever happens; prints the time it took.
quillet_windows_all() {
  local start=$SECONDS
  trap quillet_windows_gui_stop EXIT
  quillet_windows_wine
  quillet_windows_test
  quillet_windows_compare_demo
  quillet_windows_stop
  echo "Windows core and driver build and tests under wine: $((SECONDS - start)) s"
  start=$SECONDS
  quillet_windows_gui_build
  quillet_windows_gui_wine
  quillet_windows_gui_run
  quillet_windows_zip
  quillet_windows_zip_test
  quillet_windows_gui_stop
  echo "Windows window and zip, built and tried under wine: $((SECONDS - start)) s"
}
