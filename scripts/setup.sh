#!/usr/bin/env bash
# Installs what the build needs (Debian/Ubuntu packages), then configures and builds.
#   scripts/setup.sh         everything (programs, tests, benchmarks) into build/
#   scripts/setup.sh --run   the two programs alone, without tests and benchmarks, into
#                            build-run/: the quick way to a first window
# Safe to run again: it installs only what is missing and rebuilds incrementally.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=all
if [ "${1:-}" = "--run" ]; then mode=run; fi

# What the programs need to build and run.
packages=(build-essential cmake ninja-build pkg-config
          qt6-base-dev qt6-svg-dev libgl-dev liberfa-dev
          fonts-dejavu-core fonts-liberation locales tzdata)
if [ "$mode" = all ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev
             poppler-utils  # pdftotext and pdfinfo read the night sheet's PDF back in a test
             clang libclang-rt-14-dev)  # the fuzz targets: clang and its libFuzzer runtime
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "$mode" = run ]; then
  cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DORVEL_BUILD_TESTS=OFF -DORVEL_BUILD_BENCHMARKS=OFF
  cmake --build build-run --parallel "$(nproc)" --target orvel_obsplanner orvel_night
else
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build --parallel "$(nproc)"
fi
