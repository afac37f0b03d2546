#!/usr/bin/env bash
# Installs what is missing, builds and starts the viewer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
if [ ! -x build/app/veltrano ]; then
  echo "The viewer is not built yet: build/app/veltrano does not exist."
  exit 0
fi
exec build/app/veltrano
