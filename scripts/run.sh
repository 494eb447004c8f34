#!/usr/bin/env bash
# Sets up, builds and starts the planner in the folder with the shipped restriction files.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cd data
exec ../build/app/orvel_obsplanner "$@"
