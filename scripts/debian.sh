# Shared by the test command and scripts/package-deb: the Debian package made by CPack from the
# Linux build, and its test. Sourced after common.sh.
QUILLET_DEB_PACKAGES=(dpkg-dev desktop-file-utils xvfb xauth openbox xdotool)

# Makes build/quillet_<version>_amd64.deb from the programs of the Linux build.
quillet_deb() {
  cmake --build "$QUILLET_BUILD" --target quillet quillet-cli
  rm -f "$QUILLET_BUILD"/quillet_*.deb
  (cd "$QUILLET_BUILD" && cpack -G DEB >/dev/null)
  QUILLET_DEB=$(ls "$QUILLET_BUILD"/quillet_*.deb)
  echo "$QUILLET_DEB: made"
}

# The package holds the two programs, the menu entry with its icon, the claim files' MIME type,
# the guide where the window looks for it, the demo clinic and the copyright file; the menu entry
# is valid, names what the package has, asks for a file and opens the claim files' type; unpacked
# in a scratch root its programs run on the package's own demo clinic.
quillet_deb_test() {
  local deb="$1" root="$QUILLET_BUILD/deb-root" bad=0 f
  rm -rf "$root"
  dpkg-deb -x "$deb" "$root"
  local expected=(usr/bin/quillet usr/bin/quillet-cli usr/share/applications/quillet.desktop
                  usr/share/icons/hicolor/scalable/apps/quillet.svg usr/share/quillet/guide/README.md
                  usr/share/mime/packages/quillet-uke.xml usr/share/quillet/demo/kvz.ini
                  usr/share/doc/quillet/copyright)
  for f in "${expected[@]}"; do
    [ -f "$root/$f" ] || { echo "package: no $f" >&2; bad=1; }
  done
  # Every picture the guide shows is in the package.
  for f in $(sed -n 's/.*](\([^)#]*\.png\)).*/\1/p' "$QUILLET_ROOT/docs/guide/README.md"); do
    [ -f "$root/usr/share/quillet/guide/$f" ] || { echo "package: the guide's picture $f is missing" >&2; bad=1; }
  done
  local desktop="$root/usr/share/applications/quillet.desktop"
  desktop-file-validate "$desktop" || bad=1
  local exec icon
  exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ -x "$root/usr/bin/$exec" ] || { echo "package: the menu entry starts $exec, which it does not hold" >&2; bad=1; }
  ls "$root"/usr/share/icons/hicolor/*/apps/"$icon".* >/dev/null 2>&1 ||
    { echo "package: no icon $icon" >&2; bad=1; }
  grep -q '^Exec=quillet --open-dialog %f$' "$desktop" ||
    { echo "package: the menu entry does not ask for a claim file" >&2; bad=1; }
  # The type the menu entry opens is the one the package declares, for *.uke.
  local mime
  mime=$(python3 - "$root/usr/share/mime/packages/quillet-uke.xml" <<'PY'
import sys, xml.etree.ElementTree as ET
ns = {'m': 'http://www.freedesktop.org/standards/shared-mime-info'}
for t in ET.parse(sys.argv[1]).getroot().findall('m:mime-type', ns):
    if any(g.get('pattern') == '*.uke' for g in t.findall('m:glob', ns)):
        print(t.get('type'))
PY
)
  [ -n "$mime" ] && grep -q "^MimeType=.*$mime;" "$desktop" ||
    { echo "package: no MIME type for *.uke that the menu entry opens ($mime)" >&2; bad=1; }
  # The demo clinic is whole.
  cmp -s <(cd "$QUILLET_ROOT/demo" && find kvz.ini quillet.ini c -type f | sort) \
         <(cd "$root/usr/share/quillet/demo" && find . -type f | sed 's|^\./||' | sort) ||
    { echo "package: the demo clinic is not whole" >&2; bad=1; }
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  [[ "$depends" == *libqt6widgets6* ]] || { echo "package: Depends lacks Qt's widgets: $depends" >&2; bad=1; }
  # The programs from the unpacked root, started from a clinic folder on the demo clinic.
  local clinic="$QUILLET_BUILD/deb-clinic" status=0
  rm -rf "$clinic"
  mkdir -p "$clinic"
  local demo="$root/usr/share/quillet/demo"
  cp "$demo/kvz.ini" "$demo/quillet.ini" "$clinic/"
  (cd "$clinic" && QUILLET_DRIVE_C="$demo/c" "$root/usr/bin/quillet-cli" check 'C:\kvz\work\jcsvs.uke' \
     > check.txt) || status=$?
  if [ "$status" -ne 1 ] || ! grep -q '^C:\\kvz\\work\\jcsvs.uke: 23 receipts' "$clinic/check.txt"; then
    echo "package: quillet-cli check failed (status $status)" >&2; bad=1
  fi
  (cd "$clinic" && QT_QPA_PLATFORM=offscreen QUILLET_DRIVE_C="$demo/c" \
     "$root/usr/bin/quillet" --screenshot shot.png 'C:\kvz\work\jcsvs.uke' 2>/dev/null && [ -s shot.png ]) ||
    { echo "package: quillet --screenshot failed" >&2; bad=1; }
  xvfb-run -a -s "-screen 0 1600x1000x24" bash -c "$(declare -f quillet_deb_f1_test); quillet_deb_f1_test '$root' '$clinic' '$demo/c'" ||
    { echo "package: F1 did not open the guide" >&2; bad=1; }
  [ "$bad" -eq 0 ] && echo "$deb: $(dpkg-deb -c "$deb" | grep -c '^-') files, menu entry valid, F1 opens the guide"
  return $bad
}

# In a virtual display with a window manager (which gives the window the keyboard focus): the
# installed program, started on the demo clinic, opens its guide window when F1 is pressed, so
# it finds the guide where the package put it.
quillet_deb_f1_test() {
  local root="$1" clinic="$2" drive_c="$3" wm program found=1 i
  openbox >/dev/null 2>&1 &
  wm=$!
  (cd "$clinic" && QUILLET_DRIVE_C="$drive_c" exec "$root/usr/bin/quillet" 'C:\kvz\work\jcsvs.uke' 2>/dev/null) &
  program=$!
  for ((i = 0; i < 100; i++)); do xdotool search --onlyvisible --name ' - Quillet$' >/dev/null 2>&1 && break; sleep 0.2; done
  # The window manager may hand the focus over late: the key is pressed again until the guide shows.
  local try
  for ((try = 0; try < 5 && found; try++)); do
    xdotool search --onlyvisible --name ' - Quillet$' windowactivate --sync >/dev/null 2>&1 || true
    xdotool key F1
    for ((i = 0; i < 10; i++)); do
      if xdotool search --onlyvisible --name '^Quillet 操作説明書$' >/dev/null 2>&1; then found=0; break; fi
      sleep 0.2
    done
  done
  kill "$program" "$wm" 2>/dev/null
  wait "$program" "$wm" 2>/dev/null
  return $found
}
