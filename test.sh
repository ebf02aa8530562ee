#!/usr/bin/env bash
# Builds Rummix with warnings as errors and runs every test (core, windows on
# the offscreen platform, the command-line tool, and the real program under Xvfb).
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUMMIX_WERROR=ON -DRUMMIX_TESTS=ON >/dev/null
cmake --build build-test
cd build-test && ctest --output-on-failure "$@"
