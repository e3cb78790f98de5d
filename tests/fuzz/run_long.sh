#!/usr/bin/env bash
# A longer local fuzzing run than CI's 20 seconds a target:
#   tests/fuzz/run_long.sh [SECONDS_PER_TARGET] [NAME_PATTERN] [BUILD_DIR]
# defaults 600, image_*, build-fuzz beside the source tree (built with scripts/build.sh
# and -DZELVO_FUZZ=ON when missing). The targets run side by side, two at a time by
# default (ZELVO_FUZZ_PARALLEL); each keeps a growing corpus in BUILD_DIR/fuzz-corpus/NAME
# seeded from tests/data/fuzz/NAME, and crashing inputs in BUILD_DIR/fuzz-artifacts/NAME.
# Copy a crash into tests/data/images/found/ and list it in the image tests once fixed.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-600}
pattern=${2:-image_*}
build=${3:-$root/build-fuzz}
parallel=${ZELVO_FUZZ_PARALLEL:-2}

if [ ! -d "$build/tests/fuzz" ]; then
  CC=clang CXX=clang++ ZELVO_JOBS=${ZELVO_JOBS:-4} "$root/scripts/build.sh" "$build" -DZELVO_FUZZ=ON || exit 1
fi

run_one() {
  local f=$1 name; name=$(basename "$f"); name=${name#fuzz_}
  local corpus="$build/fuzz-corpus/$name" artifacts="$build/fuzz-artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  [ -d "$root/tests/data/fuzz/$name" ] && cp -rn "$root/tests/data/fuzz/$name/." "$corpus/"
  if "$f" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$corpus" >"$artifacts/log.txt" 2>&1; then
    echo "fuzz $name: ok ($(grep -o 'number_of_executed_units: [0-9]*' "$artifacts/log.txt"))"
  else
    echo "fuzz $name: FAILED, see $artifacts/log.txt"; tail -n 30 "$artifacts/log.txt"
    return 1
  fi
}

status=0
running=0
for f in "$build"/tests/fuzz/fuzz_$pattern; do
  [ -x "$f" ] || continue
  run_one "$f" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
