#!/usr/bin/env bash
# The window's timing of a search: the main window's search controller on the
# offscreen platform, Fast mode, search to end, from GO to the end of the run;
# the longest time its event loop went without serving a 1 ms timer; and how
# long a STOP click waits; all with the search terms marked in the results
# window and without, and what a full shown window of marks costs. Run by
# bench/run.sh, which sets:
#   BENCH_BUILD_DIR     Release build directory (rummix_gui is built there)
#   BENCH_CORPUS        the file to search
#   BENCH_TERM          the FIND term
#   BENCH_RUNS          runs; the best counts
#   BENCH_FIND_SECONDS  rummix-find's time for the same search (for the ratio)
#   BENCH_FIND_RESULTS_SECONDS  the same with --results: the results file
#                       published as the window publishes temp.rmx (optional)
# Never part of the test run.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
build=${BENCH_BUILD_DIR:?}
corpus=${BENCH_CORPUS:?}
term=${BENCH_TERM:?}
runs=${BENCH_RUNS:-3}
find_s=${BENCH_FIND_SECONDS:-0}
find_res_s=${BENCH_FIND_RESULTS_SECONDS:-0}
out="$here/out"
mkdir -p "$out"

cmake --build "$build" --target rummix_gui rummix_core -j2 >&2
exe="$out/gui_window_run"
if [ ! -x "$exe" ] || [ "$here/gui_window_run.cpp" -nt "$exe" ] || [ "$build/librummix_gui.a" -nt "$exe" ]; then
  g++ -O2 -std=c++20 -fPIC -I"$repo/src" $(pkg-config --cflags Qt6Widgets) \
    -o "$exe" "$here/gui_window_run.cpp" "$build/librummix_gui.a" "$build/librummix_core.a" \
    $(pkg-config --libs Qt6Widgets Qt6PrintSupport fontconfig) -lisal -lbz2 -llzma -lzstd -pthread
fi

verdict() { awk -v v="$1" -v t="$2" 'BEGIN { print (v != "-" && v <= t ? "ok" : "MISSED") }'; }

for marks in on off; do
  res=$(QT_QPA_PLATFORM=offscreen "$exe" "$corpus" "$term" "$runs" "$marks" 2>/dev/null)
  val() { awk -v k="$1" '$1 == k { print $2 }' <<<"$res"; }
  win=$(val window_seconds)
  gap=$(val longest_gap_ms)
  stop=$(val stop_ms)
  ratio=$(awk -v a="$win" -v b="$find_s" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')

  echo "main window, Fast mode, search to end, FIND $term, marks $marks:"
  printf '  GO to end            %8s s   %s x rummix-find (target 1.5: %s)\n' "$win" "$ratio" "$(verdict "$ratio" 1.5)"
  if [ "$find_res_s" != 0 ]; then
    printf '                                    %s x rummix-find --results (publishing as the window does)\n' \
      "$(awk -v a="$win" -v b="$find_res_s" 'BEGIN { printf "%.2f", a / b }')"
  fi
  printf '  longest event gap    %8s ms  (target 50: %s)\n' "$gap" "$(verdict "$gap" 50)"
  printf '  STOP until ended     %8s ms  (target 100: %s)\n' "$stop" "$(verdict "$stop" 100)"
  printf '  full window of 65535 characters, shown, marks %s:\n' "$marks"
  printf '    put in             %8s ms  (target 50: %s)\n' "$(val full_window_insert_ms)" "$(verdict "$(val full_window_insert_ms)" 50)"
  printf '    marks off          %8s ms  (target 50: %s)\n' "$(val marks_off_ms)" "$(verdict "$(val marks_off_ms)" 50)"
  printf '    marks on           %8s ms  (target 50: %s)\n' "$(val marks_on_ms)" "$(verdict "$(val marks_on_ms)" 50)"
done
