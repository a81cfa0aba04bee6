#!/usr/bin/env bash
# Runs every benchmark after a build (tools/build.sh release win) and prints
# its figures: the native Google Benchmark programs, the release DLL's size,
# then the ones that need real controls, inside the stand-in client under Wine.
set -uo pipefail
cd "$(dirname "$0")/.."
for program in build/release/*_bench; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" --benchmark_min_time=0.2
done
if [ -f build/win/bin/Kovinard.dll ]; then
  echo "== release DLL size (goal: at most 100 KB)"
  tests/dll/check_release_dll.sh build/win/bin/Kovinard.dll | sed -n 1p
fi
wine_benches=$(ls -d build/win/bench/*/ 2>/dev/null)
if [ -n "$wine_benches" ]; then
  tools/with-wine.sh bash -c '
    for dir in build/win/bench/*/; do
      echo "== $(basename "$dir")"
      (cd "$dir" && ../../../../cmake/wine-run.sh Almail.exe)
    done'
fi
