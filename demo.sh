#!/usr/bin/env bash
# Sets up the machine, builds dist/Kovinard.dll with its picture, and runs the
# plug-in inside the project's stand-in client under Wine, telling each step
# as it happens.
set -euo pipefail
cd "$(dirname "$0")"
here=$PWD
step() { echo "demo: $*"; }

step "checking the machine's packages (installs what is missing; quick when all is there)"
./setup.sh
step "building the plug-in, the stand-in client and the Wine tests (build/win; about a minute from scratch)"
tools/build.sh win
step "packaging the release into dist/"
tools/package.sh
rm -rf build/win/bin/screenshots dist/screenshots
step "running the plug-in in the stand-in client under Wine (about a minute)"
status=0
KOVINARD_WINE_STREAM=1 tools/with-wine.sh cmake/wine-run.sh build/win/bin/Almail.exe || status=$?
step "saving the pictures as PNG"
mkdir -p dist/screenshots
for picture in build/win/bin/screenshots/*.bmp; do
  [ -e "$picture" ] || continue
  # Without the file dates PNG keeps by default, the same picture gives the same file.
  convert "$picture" -strip "dist/screenshots/$(basename "${picture%.bmp}").png"
done
version=$(tools/version.sh)
echo
echo "the plug-in:   $here/dist/Kovinard.dll"
echo "the release:   $here/dist/Kovinard-$version.zip"
echo "the pictures:  $here/dist/screenshots/"
for picture in dist/screenshots/*.png; do
  [ -e "$picture" ] && echo "               $here/$picture"
done
exit $status
