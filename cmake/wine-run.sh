#!/usr/bin/env bash
# Runs a Windows program under 32-bit Wine. The caller (tools/with-wine.sh)
# provides WINEPREFIX and DISPLAY; the Japanese locale makes the ANSI code page
# 932. Output goes through files: helper processes that Wine starts on first
# use inherit the program's handles and would hold a pipe open after it ended.
export WINEDEBUG=${WINEDEBUG:--all}
export LC_ALL=${KOVINARD_LC_ALL:-ja_JP.UTF-8}
out=$(mktemp) err=$(mktemp)
wine "$@" >"$out" 2>"$err" </dev/null
status=$?
cat "$out"
cat "$err" >&2
rm -f "$out" "$err"
exit $status
