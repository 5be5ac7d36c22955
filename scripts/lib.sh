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

wine_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine: creating the private prefix $WINEPREFIX"
    WINEARCH=win64 "$WINE64" wineboot -i >/dev/null 2>&1
    "$WINESERVER" -w
  fi
}

# True when this kernel runs 32-bit programs (needed for 32-bit Wine).
can_run_32bit() {
  [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1
}
