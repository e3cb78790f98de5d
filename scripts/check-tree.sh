#!/usr/bin/env bash
# What the layer targets leave to a reader: includes that climb out of a folder or reach a
# layer's headers by another path, SDL outside the desktop system, the Lua layer reaching
# into the layers above it, the rooms of Zelvo/src reaching into each other, the README's
# layout table against the tree, and test sources named the one way. Prints each offence;
# the status is 1 when there is one.
set -uo pipefail
cd "$(dirname "$0")/.."
bad=0
report() {
  if [ -n "$2" ]; then echo "$1"; echo "$2"; bad=1; fi
}
src=$(git ls-files 'libs/*' 'systems/*' 'Zelvo/*' | grep -E '\.(c|cpp|h)$')
files() { echo "$src" | grep -E "$1"; }
report "includes by a path that climbs out or goes round a layer's root:" \
  "$(grep -nE '#include *"[^"]*(\.\./|/include/|luabindings/)' $src)"
report "SDL outside systems/osxsystem:" \
  "$(grep -nE '#include *[<"]SDL' $(files '^' | grep -v '^systems/osxsystem/'))"
report "libs/lua includes more than lua/, math/, base/ and system/:" \
  "$(grep -nE '#include *"' $(files '^libs/lua/') | grep -vE '#include *"(lua|math|base|system)/')"
for room in gl util panel; do
  others=$(echo gl util panel | tr ' ' '\n' | grep -vx "$room" | paste -sd'|')
  report "Zelvo/src/$room includes another room:" \
    "$(grep -nE "#include *\"($others)/" $(files "^Zelvo/src/$room/"))"
done
# The README's layout table: one row per folder that holds sources, and no row for a folder
# that does not exist.
rows=$(sed -n '/^## Layout/,/^## /p' README.md | sed -n 's/^| *\([^ |]*\) *|.*/\1/p' \
       | grep -E '^(libs|systems|Zelvo)/')
for d in $(echo "$src" | xargs -n1 dirname | sort -u | grep -v '/include/'); do
  echo "$rows" | grep -qx "$d" || report "README layout table has no row for:" "$d"
done
for d in $rows; do [ -d "$d" ] || report "README layout table names a missing folder:" "$d"; done
report "test sources not named NAME_test.cpp:" \
  "$(git ls-files 'tests/*' | grep -E '/test_[^/]*\.cpp$' | grep -v '^tests/common/')"
exit $bad
