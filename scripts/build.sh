#!/bin/sh
# Installs what is missing, then configures and builds a CMake preset
# (default: release with debug info; "test": light optimisation, quick to build).
set -eu
cd "$(dirname "$0")/.."
preset="${1:-default}"
sh scripts/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
