#!/usr/bin/env bash
# Runs every benchmark of a build tree, one after another: bench/run_all.sh BUILD_DIR
# Without a DISPLAY the run gets a private Xvfb (scripts/with-xvfb.sh). Each benchmark's
# output is shown as it stands; the end repeats every GOAL line and sums them up. The exit
# status is 1 when a benchmark failed to run (not when it missed a goal).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ne 1 ]; then
  echo "usage: bench/run_all.sh BUILD_DIR" >&2
  exit 2
fi
dir=$(cd "$1" 2>/dev/null && pwd) || { echo "run_all: no build tree at $1" >&2; exit 2; }
if [ -z "${DISPLAY:-}" ]; then
  exec "$root/scripts/with-xvfb.sh" "$root/bench/run_all.sh" "$dir"
fi

benches=()
for b in "$dir"/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] && benches+=("$b")
done
if [ ${#benches[@]} -eq 0 ]; then
  echo "run_all: no benchmarks in $dir/bench (configure with -DZELVO_BENCH=ON)" >&2
  exit 2
fi

summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
failed=0
for b in "${benches[@]}"; do
  name=$(basename "$b")
  echo "== $name"
  out=$(mktemp)
  # Each runs in a scratch folder of its own, so files it writes go nowhere else.
  work=$(mktemp -d)
  (cd "$work" && "$b") 2>&1 | tee "$out"
  rc=${PIPESTATUS[0]}
  rm -rf "$work"
  goals=$(grep '^GOAL ' "$out")
  rm -f "$out"
  if [ "$rc" -ne 0 ]; then
    echo "$name: FAILED (exit status $rc)" >>"$summary"
    failed=$((failed + 1))
  elif [ -z "$goals" ]; then
    echo "$name: no goal" >>"$summary"
  fi
  [ -n "$goals" ] && printf '%s\n' "$goals" | sed "s/^/$name: /" >>"$summary"
done

echo "== summary"
cat "$summary"
met=$(grep -c ' met$' "$summary")
missed=$(grep -c ' missed$' "$summary")
echo "${#benches[@]} benchmarks, $failed failed to run; goals: $met met, $missed missed"
[ "$failed" -eq 0 ]
