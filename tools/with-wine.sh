#!/usr/bin/env bash
# Runs a command with a fresh 32-bit Wine prefix in a Japanese locale (ANSI
# code page 932) and a virtual X display, and tears both down afterwards.
# Usage: tools/with-wine.sh COMMAND [ARGS...]
set -euo pipefail
if [ -z "${KOVINARD_WINE_READY:-}" ]; then
  export KOVINARD_WINE_READY=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/kovinard-wine.XXXXXX)
export WINEDEBUG=-all WINEARCH=win32 LC_ALL=ja_JP.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
wineboot -i >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
# No window manager runs on the virtual display: Wine draws the frames itself.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
# The client's Japanese fonts, shown with the Japanese fonts Debian ships.
for pair in "ＭＳ Ｐゴシック=IPAPGothic" "ＭＳ ゴシック=IPAGothic" "MS PGothic=IPAPGothic" \
            "MS Gothic=IPAGothic" "MS UI Gothic=IPAPGothic" "MS Shell Dlg=IPAPGothic"; do
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${pair%%=*}" /d "${pair#*=}" /f \
    >/dev/null 2>&1 || true
done
# The caption buttons are drawn with the symbol font Marlett, which Wine
# looks for in the prefix's own font folder (Debian ships it in fonts-wine).
marlett=/usr/share/wine/fonts/marlett.ttf
[ -f "$marlett" ] && cp "$marlett" "$WINEPREFIX/drive_c/windows/Fonts/"
# Keep one server for the whole run, so that every program starts quickly.
wineserver -p >/dev/null 2>&1 || true
# A program that waits on the default desktop for the whole run keeps that
# desktop's process, and with it the window station's one clipboard manager,
# alive. Otherwise the manager moves to the process of whichever test desktop
# starts or ends next, and each move empties the clipboard under a test that
# is using it.
mkfifo "$WINEPREFIX/keep-desktop"
wine cmd <"$WINEPREFIX/keep-desktop" >/dev/null 2>&1 &
exec 9>"$WINEPREFIX/keep-desktop"
"$@"
