#!/usr/bin/env bash
# Configures and builds the project's trees under build/:
#   build/win     the plug-in, the stand-in host and the Wine tests (mingw-w64)
#   build/native  the portable logic's tests and benchmarks (g++, ASan, UBSan)
#   build/fuzz    the libFuzzer targets (clang)
# Usage: tools/build.sh [win] [native] [fuzz]   (all three when none is named)
set -euo pipefail
cd "$(dirname "$0")/.."
trees=("$@")
[ ${#trees[@]} -gt 0 ] || trees=(win native fuzz)
jobs=$(nproc)

for tree in "${trees[@]}"; do
  case "$tree" in
    win) args=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-i686.cmake") ;;
    native) args=(-DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc) ;;
    fuzz) args=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang) ;;
    *) echo "build: unknown tree $tree" >&2; exit 2 ;;
  esac
  echo "build: $tree"
  # CMake keeps the compiler it first found: a changed toolchain needs a new tree.
  if [ "$tree" = win ] && [ cmake/mingw-i686.cmake -nt "build/win/CMakeCache.txt" ]; then
    rm -rf build/win
  fi
  cmake -S . -B "build/$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${args[@]}" > "build-$tree.log" 2>&1 \
    || { cat "build-$tree.log"; exit 1; }
  cmake --build "build/$tree" -j "$jobs" >> "build-$tree.log" 2>&1 \
    || { tail -n 60 "build-$tree.log"; exit 1; }
  rm -f "build-$tree.log"
done
