#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time,
# seeded from the test files and samples. A crash, a sanitizer report or a
# failed property (the target aborts) fails the step. The targets run side by
# side, as many at once as there are cores.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/fuzz
jobs=$(nproc)

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCNVRT_FUZZ=ON -DCNVRT_TESTS=OFF -DCNVRT_BENCH=OFF
cmake --build "$build" -j "$jobs"

targets=(iscii_to_roman roman_to_iscii round_trip rs_rules rs_driver utf8_to_roman roman_to_utf8 utf8_round_trip)
# A minute per target where all of them run at once; on fewer cores the
# step keeps to about the same wall time, and no target runs under 20 s.
default_seconds=$((60 * jobs / ${#targets[@]}))
((default_seconds > 60)) && default_seconds=60
((default_seconds < 20)) && default_seconds=20
seconds=${FUZZ_SECONDS:-$default_seconds}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Seeds: every test input and output and the bundled samples.
seeds=()
shopt -s nullglob globstar
for f in tests/**/*.in tests/**/*.out samples/*; do seeds+=("$f"); done

run_target() { # name
  local name=$1 corpus=$work/$1
  mkdir -p "$corpus"
  ((${#seeds[@]})) && cp "${seeds[@]}" "$corpus"/ 2>/dev/null || true
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$work/$name-" "$corpus" >"$work/$name.log" 2>&1
}

pids=() names=() failed=0
for name in "${targets[@]}"; do
  run_target "$name" &
  pids+=($!) names+=("$name")
  if ((${#pids[@]} >= jobs)); then
    wait "${pids[0]}" || { echo "== fuzz_${names[0]} FAILED"; tail -n 40 "$work/${names[0]}.log"; failed=1; }
    pids=("${pids[@]:1}") names=("${names[@]:1}")
  fi
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || { echo "== fuzz_${names[$i]} FAILED"; tail -n 40 "$work/${names[$i]}.log"; failed=1; }
done

for name in "${targets[@]}"; do
  echo "fuzz_$name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$') runs in ${seconds}s"
done
for artifact in "$work"/*-crash-* "$work"/*-leak-* "$work"/*-timeout-* "$work"/*-oom-*; do
  [[ -e $artifact ]] && echo "reproducer $(basename "$artifact"): $(od -An -tx1 -v "$artifact" | tr -s ' \n' ' ')"
done
exit "$failed"
