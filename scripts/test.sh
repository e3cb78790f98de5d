#!/usr/bin/env bash
# Installs what zelvo needs, builds it (plain, sanitized and fuzzing trees) and runs
# the whole test suite under one Xvfb. The last line sums up: "N passed, N failed".
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${ZELVO_BUILD_ROOT:-$root}
fuzz_seconds=${ZELVO_FUZZ_SECONDS:-20}
"$root/scripts/deps.sh" || exit 1
# One X server for the whole run.
if [ -z "${ZELVO_IN_XVFB:-}" ]; then
  ZELVO_IN_XVFB=1 exec "$root/scripts/with-xvfb.sh" bash "$0" "$@"
fi

set -e
"$root/scripts/build.sh" "$out/build" -DZELVO_TESTS=ON -DZELVO_BENCH=ON -DZELVO_WERROR=ON
"$root/scripts/build.sh" "$out/build-asan" -DZELVO_TESTS=ON -DZELVO_SANITIZE=ON -DZELVO_BENCH=OFF -DZELVO_WERROR=ON
CC=clang CXX=clang++ "$root/scripts/build.sh" "$out/build-fuzz" -DZELVO_FUZZ=ON -DZELVO_WERROR=ON
set +e

passed=0; failed=0
run_ctest() {
  local log; log=$(mktemp)
  ctest --test-dir "$1" -j "$(nproc)" --output-on-failure --timeout 300 2>&1 | tee "$log"
  local total fail
  total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n1)
  fail=$(sed -n 's/.*, \([0-9]*\) tests failed out of.*/\1/p' "$log" | tail -n1)
  if [ -z "$total" ]; then failed=$((failed + 1)); rm -f "$log"; return; fi
  passed=$((passed + total - fail)); failed=$((failed + fail))
  rm -f "$log"
}
echo "== tests"; run_ctest "$out/build"
echo "== tests, sanitized build"; run_ctest "$out/build-asan"

echo "== fuzzing (${fuzz_seconds}s a target)"
pids=(); names=()
for f in "$out"/build-fuzz/tests/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f"); name=${name#fuzz_}
  corpus=$(mktemp -d)
  [ -d "$root/tests/data/fuzz/$name" ] && cp -r "$root/tests/data/fuzz/$name/." "$corpus/"
  ( cd "$corpus" && "$f" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -print_final_stats=0 \
      "$corpus" >"$corpus.log" 2>&1; rc=$?; [ $rc -eq 0 ] || tail -n 40 "$corpus.log"; exit $rc ) &
  pids+=($!); names+=("$name")
done
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then echo "fuzz ${names[$i]}: ok"; passed=$((passed + 1))
  else echo "fuzz ${names[$i]}: FAILED"; failed=$((failed + 1)); fi
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
