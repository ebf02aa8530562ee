#!/usr/bin/env bash
# Builds the Debian package of Rummix into build-deb/ (rummix_<version>_<arch>.deb).
# Install it with: sudo apt-get install ./build-deb/rummix_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
./setup.sh
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUMMIX_TESTS=OFF >/dev/null
cmake --build build-deb --target rummix rummix-find rummix_gzipped_docs
(cd build-deb && cpack -G DEB)
ls -1 build-deb/rummix_*.deb
