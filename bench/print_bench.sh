#!/usr/bin/env bash
# Time to print a full results window (65535 characters) to PDF: layout plus
# the printer service, on the offscreen platform, best of BENCH_RUNS runs,
# as a ratio to the 2-second target. Never part of the test run.
#
#   bench/print_bench.sh [BUILD_DIR]    (default: <repo>/build-bench, Release)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
build=${1:-$repo/build-bench}
runs=${BENCH_RUNS:-3}
out="$here/out"
mkdir -p "$out"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUMMIX_TESTS=OFF >&2
fi
cmake --build "$build" --target rummix_gui rummix_core -j2 >&2
exe="$out/print_pdf"
if [ ! -x "$exe" ] || [ "$here/print_pdf.cpp" -nt "$exe" ] || [ "$build/librummix_gui.a" -nt "$exe" ]; then
  g++ -O2 -std=c++20 -fPIC -I"$repo/src" $(pkg-config --cflags Qt6Widgets Qt6PrintSupport) \
    -o "$exe" "$here/print_pdf.cpp" "$build/librummix_gui.a" "$build/librummix_core.a" \
    $(pkg-config --libs Qt6Widgets Qt6PrintSupport fontconfig)
fi

echo "full results window printed to PDF (target: under 2 s):"
QT_QPA_PLATFORM=offscreen CUPS_SERVER=/nonexistent/cups.sock "$exe" "$out" "$runs" |
  while read -r name seconds pages; do
    printf '  %-22s %7s s  %5s pages  %s of the target\n' "$name" "$seconds" "$pages" \
      "$(awk -v s="$seconds" 'BEGIN { printf "%.2f", s / 2 }')"
  done
