#!/usr/bin/env bash
# Installs what zelvo needs, builds it and runs an example script in a window:
#   scripts/example.sh [examples/NAME.lua]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" "$root/build" -DZELVO_TESTS=OFF -DZELVO_BENCH=OFF
script=$(realpath "${1:-$root/examples/spin.lua}")
cd "$(dirname "$script")"
LUA_CPATH="$root/build/lua/?.so;;" exec lua5.1 "$script"
