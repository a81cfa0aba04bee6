#!/usr/bin/env bash
# Sets up the machine, builds everything, and runs every test of both tiers:
# the native GoogleTest suite under ASan and UBSan, the fuzz targets for a
# short bounded time, and the Wine tests of the real DLL in the stand-in host.
set -uo pipefail
cd "$(dirname "$0")"
./setup.sh || exit 1
tools/build.sh || exit 1
exec tools/with-wine.sh tools/run-tests.sh
