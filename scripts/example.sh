#!/usr/bin/env bash
# Installs what zelvo needs, builds it and runs an example script in a window:
#   scripts/example.sh [examples/NAME.lua]
# The script runs from its own folder. A start script named init.lua is run the way it is
# meant to be, by the host program zelvo-host in that folder; any other script by lua5.1
# with the built plug-in. With ZELVO_EXAMPLE_BUILD=DIR it runs against the tree already
# built in DIR and installs and builds nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZELVO_EXAMPLE_BUILD:-}
if [ -z "$build" ]; then
  build=$root/build
  "$root/scripts/deps.sh"
  "$root/scripts/build.sh" "$build" -DZELVO_TESTS=OFF -DZELVO_BENCH=OFF
fi
build=$(realpath "$build")
script=$(realpath "${1:-$root/examples/spin.lua}")
cd "$(dirname "$script")"
if [ "$(basename "$script")" = init.lua ]; then
  exec "$build/zelvo-host"
fi
LUA_CPATH="$build/lua/?.so;;" exec lua5.1 "$script"
