#!/usr/bin/env bash
# Runs one Wine test program on a virtual X display of its own. Tests run many
# at once: on a shared display the X input focus moves between their windows,
# and Wine hands the foreground of a window that loses it back to the desktop,
# so one test's new window would take the focus from another's dialog. A
# display per program (and a Wine desktop per program, see wine_test_main.cpp)
# keeps focus, cursor, input and screen contents apart.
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
