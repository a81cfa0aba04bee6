#!/usr/bin/env bash
# Puts the release into dist/: the plug-in, its picture, the user's guide
# (plain text in Shift_JIS with CR LF, for Notepad on a Japanese Windows,
# with the DLL's own captions filled in) and a zip of the three named with
# the plug-in's version.
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(grep -o 'ver[0-9][0-9.a-z]*' frame/plugin_texts.h | head -n 1 | sed 's/^ver//')
mkdir -p dist
# The release carries no debugging information.
i686-w64-mingw32-strip -o dist/Kovinard.dll build/win/bin/Kovinard.dll
cp assets/Kovinard.bmp dist/
python3 tools/make_guide.py docs/guide.txt dist/Kovinard.txt
rm -f "dist/Kovinard-$version.zip"
(cd dist && zip -q -X "Kovinard-$version.zip" Kovinard.dll Kovinard.bmp Kovinard.txt)
echo "package: dist/Kovinard-$version.zip (Kovinard.dll, Kovinard.bmp, Kovinard.txt)"
