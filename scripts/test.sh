#!/bin/sh
# Installs, builds (the quick "test" preset) and runs the whole test suite.
set -eu
cd "$(dirname "$0")/.."
sh scripts/build.sh test
ctest --test-dir build/test --output-on-failure -j "$(nproc)" --timeout 600
