#!/usr/bin/env bash
# Sets up and builds, then runs every test. Window tests draw offscreen, so no display is needed.
# The tree is also configured and tested without the widgets, as someone embedding the
# computations or running only orvel_night would build it: the Qt-free layers (the configure
# fails if one of them links Qt), platform and orvel_night with its tests. Then the whole suite runs a second time built
# with AddressSanitizer and UBSan (build-asan/), where any report fails the run, and each fuzz
# target gets a short smoke run (scripts/fuzz.sh; FUZZ_SECONDS, default 30). The whole tree is
# also built with clang (build-clang/), so that both compilers keep building it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"
ctest --test-dir build --output-on-failure --parallel "$jobs"

echo "== Without the widgets (ORVEL_BUILD_UI=OFF): Qt-free layers, platform, orvel_night"
cmake -S . -B build-core -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEL_BUILD_UI=OFF \
      -DORVEL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-core --parallel "$jobs"
ctest --test-dir build-core --output-on-failure --parallel "$jobs"

echo "== Whole tree built with clang (build-clang)"
# Both compilers keep building everything, the windows included: what one takes and the other
# refuses (clang 14 is stricter about nested structs with member initializers) is found here.
cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-clang --parallel "$jobs"

echo "== Whole suite under AddressSanitizer and UBSan (build-asan)"
# Every report is fatal; leaks are reported except those inside the third-party libraries
# listed in scripts/sanitizer.supp.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitizer.supp:print_suppressions=0"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DORVEL_SANITIZE=ON \
      -DORVEL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-asan --parallel "$jobs"
ctest --test-dir build-asan --output-on-failure --parallel "$jobs"
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS

echo "== Fuzz targets, smoke run"
scripts/fuzz.sh --seconds "${FUZZ_SECONDS:-30}" --jobs "$jobs"
