#!/usr/bin/env bash
# Puts the release into a folder (dist/ unless named): the plug-in, its
# picture, the rule checker for Windows, the user's guide (plain text in
# Shift_JIS with CR LF, for Notepad on a Japanese Windows, with the DLL's own
# captions and defaults filled in) and a zip of the four named with the
# plug-in's version.
# Usage: tools/package.sh [OUTPUT_FOLDER [WIN_BIN_FOLDER]]
#          WIN_BIN_FOLDER holds the built Kovinard.dll and kovinard-rulecheck.exe
#          (build/win/bin unless named)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-dist}
bin=${2:-build/win/bin}
version=$(tools/version.sh)
mkdir -p "$out"
# The release carries no debugging information.
i686-w64-mingw32-strip -o "$out/Kovinard.dll" "$bin/Kovinard.dll"
i686-w64-mingw32-strip -o "$out/kovinard-rulecheck.exe" "$bin/kovinard-rulecheck.exe"
cp assets/Kovinard.bmp "$out/"
python3 tools/make_guide.py docs/guide.txt "$out/Kovinard.txt"
zip="Kovinard-$version.zip"
rm -f "$out/$zip"
(cd "$out" && zip -q -X "$zip" Kovinard.dll Kovinard.bmp kovinard-rulecheck.exe Kovinard.txt)
echo "package: $out/$zip (Kovinard.dll, Kovinard.bmp, kovinard-rulecheck.exe, Kovinard.txt)"
