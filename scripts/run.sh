#!/usr/bin/env bash
# Sets up and builds the two programs alone (no tests, no benchmarks) in build-run/, then
# starts the planner in the folder with the shipped restriction files.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --run
cd data
exec ../build-run/app/orvel_obsplanner "$@"
