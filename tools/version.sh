#!/usr/bin/env bash
# Prints the plug-in's version as frame/version.h writes it (for example 1.06b).
set -euo pipefail
cd "$(dirname "$0")/.."
sed -n 's/^#define KOVINARD_VERSION_TEXT "\(.*\)"$/\1/p' frame/version.h
