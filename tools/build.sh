#!/usr/bin/env bash
# Configures and builds the project's trees under build/:
#   build/win     the plug-in, the stand-in host and the Wine tests (mingw-w64)
#   build/native  the portable logic's tests (g++, ASan, UBSan)
#   build/release the rule checker users run and the native benchmarks (g++,
#                 Release, no sanitizers): build/release/kovinard-rulecheck
#   build/fuzz    the libFuzzer targets (clang)
# Usage: tools/build.sh [win] [native] [release] [fuzz]   (all when none is named)
set -euo pipefail
cd "$(dirname "$0")/.."
trees=("$@")
[ ${#trees[@]} -gt 0 ] || trees=(win native release fuzz)
jobs=$(nproc)

for tree in "${trees[@]}"; do
  case "$tree" in
    win) args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-i686.cmake") ;;
    native) args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc) ;;
    release) args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc
                   -DKOVINARD_SANITIZE=OFF -DBUILD_TESTING=OFF) ;;
    fuzz) args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
                -DKOVINARD_FUZZ=ON) ;;
    *) echo "build: unknown tree $tree" >&2; exit 2 ;;
  esac
  echo "build: $tree"
  # CMake keeps the compiler it first found: a changed toolchain needs a new tree.
  if [ "$tree" = win ] && [ cmake/mingw-i686.cmake -nt "build/win/CMakeCache.txt" ]; then
    rm -rf build/win
  fi
  cmake -S . -B "build/$tree" "${args[@]}" > "build-$tree.log" 2>&1 \
    || { cat "build-$tree.log"; exit 1; }
  cmake --build "build/$tree" -j "$jobs" >> "build-$tree.log" 2>&1 \
    || { tail -n 60 "build-$tree.log"; exit 1; }
  rm -f "build-$tree.log"
done
