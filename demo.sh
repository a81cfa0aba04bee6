#!/usr/bin/env bash
# Sets up the machine, builds dist/Kovinard.dll with its picture, and runs the
# plug-in inside the stand-in client under Wine.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
tools/build.sh win
tools/package.sh
tools/with-wine.sh cmake/wine-run.sh build/win/bin/Almail.exe
