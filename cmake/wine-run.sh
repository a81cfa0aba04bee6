#!/usr/bin/env bash
# Runs a Windows program under 32-bit Wine. The caller (tools/with-wine.sh)
# provides WINEPREFIX and DISPLAY; the Japanese locale makes the ANSI code page
# 932. Output goes through files: helper processes that Wine starts on first
# use inherit the program's handles and would hold a pipe open after it ended.
if [ -z "${KOVINARD_WINE_READY:-}" ]; then
  # Outside tools/with-wine.sh there is no display, and Wine would make its
  # prefix in the home folder.
  echo "wine-run: run the Wine tier through tools/with-wine.sh;" \
    "for some of its tests: tools/wine-test.sh PATTERN" >&2
  exit 1
fi
export WINEDEBUG=${WINEDEBUG:--all}
export LC_ALL=${KOVINARD_LC_ALL:-ja_JP.UTF-8}
# With KOVINARD_WINE_STREAM=1 its output is shown as it comes (the demo);
# otherwise all at its end.
out=$(mktemp) err=$(mktemp)
wine "$@" >"$out" 2>"$err" </dev/null &
program=$!
if [ "${KOVINARD_WINE_STREAM:-}" = 1 ]; then
  tail -n +1 -s 0.2 -f --pid="$program" "$out" &
  follower=$!
fi
wait "$program"
status=$?
if [ -n "${follower:-}" ]; then wait "$follower"; else cat "$out"; fi
cat "$err" >&2
rm -f "$out" "$err"
exit $status
