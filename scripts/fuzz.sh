#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for as long as asked:
#   scripts/fuzz.sh [--seconds N | --runs N] [--jobs N] [TARGET...]
# TARGET is restrictions, target_entry, targets_csv, options, catalogue or astro_domains (all six
# by default); the default is 30 seconds each. Inputs found along the way are kept in
# build-fuzz/corpus/<name> (the seeds in fuzz/corpus/<name> are read, never written). A crash,
# a hang (10 s for one input), a leak or a sanitizer report stops the run, leaves the input as
# build-fuzz/crash-* and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."

limit=(-max_total_time=30)
targets=()
jobs="${FUZZ_BUILD_JOBS:-2}"
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) limit=(-max_total_time="$2"); shift 2 ;;
    --runs) limit=(-runs="$2"); shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(restrictions target_entry targets_csv options catalogue astro_domains)

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=clang++ -DORVEL_BUILD_FUZZERS=ON -DORVEL_BUILD_UI=OFF \
      -DORVEL_BUILD_TESTS=OFF -DORVEL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz --parallel "$jobs" --target "${targets[@]/%/_fuzz}"

for name in "${targets[@]}"; do
  echo "== fuzzing $name (${limit[*]})"
  mkdir -p "build-fuzz/corpus/$name"
  "build-fuzz/fuzz/${name}_fuzz" "build-fuzz/corpus/$name" "fuzz/corpus/$name" \
      "${limit[@]}" -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/crash-$name-"
done
