#!/usr/bin/env bash
# Runs every benchmark after a build (tools/build.sh release win) and prints
# its figures: the native Google Benchmark programs of build/release, the
# release DLL's size, then the ones that need real controls, from
# build/win/bench/, inside the stand-in client under Wine. Fails when a tree
# or a benchmark it needs is missing, or when a benchmark fails.
set -uo pipefail
cd "$(dirname "$0")/.."
missing() {
  echo "bench: $1 is missing; build it first with tools/build.sh release win" >&2
  exit 1
}
native=(build/release/receipt_filter_bench build/release/rtf_rewrite_bench)
wine=(popup_region_bench recolour_bench settings_dialog_bench view_stream_bench)
for program in "${native[@]}"; do [ -x "$program" ] || missing "$program"; done
[ -f build/win/bin/Kovinard.dll ] || missing build/win/bin/Kovinard.dll
for bench in "${wine[@]}"; do [ -f "build/win/bench/$bench/Almail.exe" ] || missing "build/win/bench/$bench"; done

status=0
for program in "${native[@]}"; do
  echo "== $(basename "$program")"
  "$program" --benchmark_min_time=0.2 --benchmark_color=false || status=1
done
echo "== release DLL size (goal: at most 100 KB)"
tests/dll/check_release_dll.sh build/win/bin/Kovinard.dll | sed -n 1p
tools/with-wine.sh bash -c '
  status=0
  for bench in "$@"; do
    echo "== $bench"
    (cd "build/win/bench/$bench" && ../../../../cmake/wine-run.sh Almail.exe) || status=1
  done
  exit $status' bench "${wine[@]}" || status=1
exit $status
