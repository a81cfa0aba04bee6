#!/usr/bin/env bash
# Runs the ctest suites of the three build trees and prints one summary.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
total_passed=0
total_failed=0
status=0
for tree in native fuzz win; do
  [ -d "build/$tree" ] || continue
  echo "== tests: $tree"
  log=$(mktemp)
  parallel=$jobs
  [ "$tree" = fuzz ] && parallel=$(( jobs < 4 ? jobs : 4 ))
  # Every test runs once: a failure counts. The Wine tests run in parallel,
  # each program on a display and a desktop of its own.
  (cd "build/$tree" && ctest --output-on-failure -j "$parallel" --timeout 300) 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of' "$log" | tail -n 1)
  out_of=$(echo "$line" | sed -E 's/.*failed out of ([0-9]+).*/\1/')
  failed=$(echo "$line" | sed -E 's/.* ([0-9]+) tests failed out of.*/\1/')
  if grep -q 'No tests were found' "$log"; then
    :
  elif [ -n "$line" ]; then
    total_passed=$((total_passed + out_of - failed))
    total_failed=$((total_failed + failed))
  else
    status=1
  fi
  rm -f "$log"
done
echo
echo "summary: $total_passed passed, $total_failed failed"
exit $status
