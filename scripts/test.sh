#!/bin/sh
# Installs, builds (the quick "test" preset) and runs the whole test suite: every
# case in a process of its own (CTest), then every test binary whole and shuffled,
# so that no test depends on its process or its order.
set -eu
cd "$(dirname "$0")/.."
sh scripts/build.sh test
ctest --test-dir build/test --output-on-failure -j "$(nproc)" --timeout 600
sh scripts/check.sh --no-build --repeat 1
