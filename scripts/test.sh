#!/bin/sh
# Installs, builds and runs the whole test suite.
set -eu
cd "$(dirname "$0")/.."
sh scripts/build.sh
ctest --test-dir build/default --output-on-failure -j "$(nproc)" --timeout 600
