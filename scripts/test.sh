#!/usr/bin/env bash
# Sets up and builds, then runs every test. Window tests draw offscreen, so no display is needed.
# The Qt-free layers are also configured and tested alone, without the windows, as someone
# embedding the computations would build them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"
ctest --test-dir build --output-on-failure --parallel "$jobs"

echo "== Qt-free layers alone (ORVEL_BUILD_UI=OFF)"
cmake -S . -B build-core -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEL_BUILD_UI=OFF \
      -DORVEL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-core --parallel "$jobs"
ctest --test-dir build-core --output-on-failure --parallel "$jobs"
