#!/usr/bin/env bash
# Checks the DLL as it is released (stripped, as tools/package.sh ships it):
# prints its size and every function it imports, and fails when it is larger
# than 100 KB or imports a function that Windows XP SP3 does not export.
# Usage: check_release_dll.sh Kovinard.dll
set -euo pipefail
# The tools answer in English, which the parsing below reads.
export LC_ALL=C
here=$(dirname "$0")
limit=$((100 * 1024))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
release="$work/Kovinard.dll"
i686-w64-mingw32-strip -o "$release" "$1"
size=$(stat -c %s "$release")
echo "release DLL: $size bytes ($(( (size + 1023) / 1024 )) KB; limit $((limit / 1024)) KB)"

# "DLL FUNCTION" for each import, from the PE import tables.
imports=$(i686-w64-mingw32-objdump -p "$release" | awk '
  /^The Import Tables/ { inside = 1 }
  /^The Export Tables/ { inside = 0 }
  inside && /DLL Name:/ { dll = $3 }
  inside && /^\t[0-9a-f]+\t +[0-9]+ +[A-Za-z_]/ { print dll, $3 }')
if [ -z "$imports" ]; then
  echo "no import table found"
  exit 1
fi
allowed=$(grep -v '^#' "$here/xp_imports.txt" | awk '{ for (i = 2; i <= NF; ++i) print $1, $i }')

status=0
current=""
while read -r dll function; do
  if [ "$dll" != "$current" ]; then
    current=$dll
    echo "imports from $dll:"
  fi
  if grep -qxF "$dll $function" <<<"$allowed"; then
    echo "  $function"
  else
    echo "  $function   <- not in xp_imports.txt, the functions Windows XP SP3 exports"
    status=1
  fi
done <<<"$imports"

if [ "$size" -gt "$limit" ]; then
  echo "release DLL is larger than $((limit / 1024)) KB"
  status=1
fi
exit $status
