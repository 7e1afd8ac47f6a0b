#!/bin/sh
# Installs what is missing, then configures and builds the default (release with debug info) preset.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)"
