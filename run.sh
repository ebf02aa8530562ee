#!/usr/bin/env bash
# Builds Rummix and starts it, passing an optional file to search: ./run.sh [FILE]
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUMMIX_TESTS=OFF >/dev/null
cmake --build build --target rummix rummix-find
exec build/rummix "$@"
