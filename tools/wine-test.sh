#!/usr/bin/env bash
# Runs the Wine tier's tests whose names match a pattern, the way they must
# run: the win tree brought up to date, then ctest inside a fresh Wine prefix
# with its own virtual display (tools/with-wine.sh). A bare ctest in
# build/win has neither and refuses to start the tests.
# Usage: tools/wine-test.sh PATTERN [CTEST OPTIONS...]
#          PATTERN is a ctest regular expression over the test names, e.g.
#          FrameTest.AboutBox, 'wine\.SendWindowTest', 'release\.';
#          a pattern that matches no test fails
#        tools/wine-test.sh --list    lists the names
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ] || [ "$1" = -h ] || [ "$1" = --help ]; then
  sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
tools/build.sh win >/dev/null
if [ "$1" = --list ]; then
  exec tools/with-wine.sh bash -c 'cd build/win && ctest -N | sed -n "s/^ *Test *#[0-9]*: //p"'
fi
pattern=$1
shift
exec tools/with-wine.sh bash -c 'cd build/win && exec ctest --output-on-failure --no-tests=error -R "$@"' \
  wine-test "$pattern" "$@"
