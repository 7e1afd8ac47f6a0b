#!/bin/sh
# Installs, builds and starts the game. Extra arguments go to the game (see --help).
set -eu
cd "$(dirname "$0")/.."
sh scripts/build.sh
exec ./build/default/app/saltmarrow "$@"
