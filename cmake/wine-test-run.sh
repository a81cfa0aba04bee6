#!/usr/bin/env bash
# Runs one Wine test program on a virtual X display of its own. Its own Wine
# desktop (tests/wine_support/wine_test_main.cpp) keeps activation, keyboard
# focus, the cursor and the window under a click apart from the other tests
# that run at the same time; its own display keeps apart what the X server
# would still share: the pointer that SetCursorPos moves, the X input focus
# and the screen contents that pictures are taken from.
set -uo pipefail
here=$(dirname "$0")
work=$(mktemp -d)
# -displayfd picks a free display number itself, so parallel starts never
# race for one.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 400); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.05
done
display=$(head -n 1 "$work/display" 2>/dev/null)
if [ -z "$display" ]; then
  echo "wine-test-run: no virtual display started" >&2
  cat "$work/xvfb.log" >&2
  kill "$xvfb" 2>/dev/null
  rm -rf "$work"
  exit 1
fi
DISPLAY=:$display "$here/wine-run.sh" "$@"
status=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
rm -rf "$work"
exit $status
