#!/usr/bin/env bash
# Sets up the machine, builds dist/Kovinard.dll with its picture, and runs the
# plug-in inside the stand-in client under Wine.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
tools/build.sh win
tools/package.sh
rm -rf build/win/bin/screenshots dist/screenshots
status=0
tools/with-wine.sh cmake/wine-run.sh build/win/bin/Almail.exe || status=$?
mkdir -p dist/screenshots
for picture in build/win/bin/screenshots/*.bmp; do
  [ -e "$picture" ] || continue
  convert "$picture" "dist/screenshots/$(basename "${picture%.bmp}").png"
done
echo "demo: screenshots in dist/screenshots/"
exit $status
