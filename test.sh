#!/usr/bin/env bash
# Checks the C++ sources' formatting, builds Rummix with warnings as errors and runs every test (core, windows on
# the offscreen platform, the command-line tool, and the real program under
# Xvfb). Then the engine and the command-line tool are built again with
# AddressSanitizer and UndefinedBehaviorSanitizer, and the engine once more
# with ThreadSanitizer, each in a build directory of its own, and their tests
# run there. Arguments go to the first ctest run.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)
./setup.sh

# The C++ sources follow .clang-format; a file that does not fails the run
# (clang-format -i on it mends it).
git ls-files -- '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

configure() {  # build directory, extra cmake options...
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUMMIX_WERROR=ON -DRUMMIX_TESTS=ON "$@" >/dev/null
}

# Line tables are all the debug information a failing test needs, and full
# debug information costs a fifth of the compile time.
configure build-test -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
cmake --build build-test
(cd build-test && ctest --output-on-failure -j "$jobs" "$@")

configure build-asan -DRUMMIX_SANITIZE=ON
cmake --build build-asan --target core_tests cli_tests rummix-find
(cd build-asan && ctest --output-on-failure -j "$jobs" -R '^(core|cli)\.')

configure build-tsan -DRUMMIX_TSAN=ON
cmake --build build-tsan --target core_tests
# Only the suites whose code starts threads: the search run and its helpers.
(cd build-tsan && ctest --output-on-failure -j "$jobs" -R '^core\.(SearchRun|ModePaths|SentenceMode|CsvMode|SearchSources|Worker|ReadAhead)[./]')
