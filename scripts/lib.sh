# Shared by the scripts: where things are, and a private Wine prefix.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build"
JOBS="${JOBS:-$(nproc)}"

# Wine always runs in the project's own prefix, never the user's ~/.wine.
export WINEPREFIX="$BUILD/wine-prefix"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
[ -x "$WINESERVER" ] || WINESERVER=wineserver

WINE32=/usr/lib/wine/wine

# True when 32-bit programs run here (natively or through qemu-i386, see scripts/setup).
can_run_32bit() {
  [ -x "$WINE32" ] && "$WINE32" --version >/dev/null 2>&1
}

# Creates the private prefix: 64-bit, with its 32-bit half when 32-bit programs run here.
# A prefix made while they could not run lacks that half and is made anew.
wine_prefix() {
  local want32=0
  [ "${PW_WINE32:-0}" = 1 ] && can_run_32bit && want32=1
  if [ "$want32" = 1 ] && [ -f "$WINEPREFIX/system.reg" ] &&
     [ ! -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]; then
    "$WINESERVER" -k >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine: creating the private prefix $WINEPREFIX"
    [ "$want32" = 1 ] && echo "wine: with its 32-bit half (a few minutes under qemu)"
    WINEARCH=win64 "$WINE64" wineboot -i >/dev/null 2>&1
    "$WINESERVER" -w
  fi
}

# Starts an X server of our own on a free display and exports DISPLAY for it; its process id is
# left in XVFB_PID for the caller to stop. Every Wine process of a run should share it: Wine's
# desktop process starts with the first program that needs it, and windows only work when that
# one found a display.
start_xvfb() {  # start_xvfb WIDTHxHEIGHT
  local display=90
  while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do
    display=$((display + 1))
  done
  Xvfb ":$display" -nolisten tcp -screen 0 "${1}x24" >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$display"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
}
