#!/usr/bin/env bash
# Times rummix-find side by side with ripgrep and GNU grep on generated
# corpora, best of 3 with the files in the page cache, and prints the ratios
# against their targets. Never part of the test run.
#
#   bench/run.sh [BUILD_DIR]
#
# BUILD_DIR     where to build rummix-find in Release (default: <repo>/build-bench)
# BENCH_MB      size of each corpus in MiB (default 1024; e.g. BENCH_MB=200 for a quick run)
# BENCH_RUNS    runs per case, the best one counts (default 3)
# Peers: ripgrep as it reads by default and with --no-mmap, GNU grep, and the
# read floor (bench/read_floor.cpp: read() and a count of line ends), on one
# thread and on two (each pread()s half the file).
# Scaling: every case of rummix-find is timed again with one reader
# (RUMMIX_READERS=1 in its environment: a large file is then read by the
# run's thread alone) and the ratio two readers / one reader is printed.
# RUMMIX_READERS=2 reads every regular file with two readers, however short:
# timing both on files of a few MiB shows where two start to pay (16 MiB
# when measured; the engine's two_readers_min).
# Corpora are cached in bench/out/ (git-ignored), one set per size.
# When bench/gui_bench.sh exists it is run at the end (the window's timing of the
# same search), with the variables it needs in its environment.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
build=${1:-$repo/build-bench}
mb=${BENCH_MB:-1024}
runs=${BENCH_RUNS:-3}
out="$here/out"
mkdir -p "$out"

# 1. Tools.
missing=()
command -v rg >/dev/null || missing+=(ripgrep)
command -v grep >/dev/null || missing+=(grep)
[ -x /usr/bin/time ] || missing+=(time)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "installing: ${missing[*]}" >&2
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >&2
  else
    echo "missing tools: ${missing[*]} (run as root, or install them)" >&2
    exit 1
  fi
fi

# 2. Release build of the tool (and the corpus generator, the read floor).
source "$here/lib.sh"
find_exe=$(build_find "$build")
floor="$out/read_floor"
if [ ! -x "$floor" ] || [ "$here/read_floor.cpp" -nt "$floor" ]; then
  g++ -O2 -std=c++20 -pthread -o "$floor" "$here/read_floor.cpp"
fi

# 3. Corpora, made once per size and generator version.
log=$(corpus log txt)
prose=$(corpus prose txt)
csv=$(corpus csv csv)

# 4. Page cache.
for f in "$log" "$prose" "$csv"; do cat "$f" >/dev/null; done

# 5. Timings. measure NAME CMD: best wall time of $runs runs in seconds, and
# the peak RSS (KiB) of that command, kept in T[NAME] and M[NAME].
declare -A T M
scratch="$out/scratch"
mkdir -p "$scratch"
measure() {
  local name=$1; shift
  local best="" rss=0 i t0 t1 t r
  for ((i = 0; i < runs; i++)); do
    t0=$(date +%s%N)
    /usr/bin/time -f '%M' -o "$scratch/rss" bash -c "$1" || true
    t1=$(date +%s%N)
    t=$(( (t1 - t0) / 1000 ))
    r=$(tail -n1 "$scratch/rss")
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
    if [ "$r" -gt "$rss" ]; then rss=$r; fi
  done
  T[$name]=$(awk -v us="$best" 'BEGIN { printf "%.3f", us / 1e6 }')
  M[$name]=$rss
}
q() { printf '%q' "$1"; }
rf="$(q "$find_exe") --quiet"
L=$(q "$log"); P=$(q "$prose"); C=$(q "$csv"); S=$(q "$scratch")

# Counts go to a file: GNU grep stops at the first match when its output is /dev/null.
measure rare_rf   "$rf --count --find zanzibar $L > $S/rare.rf"
measure rare_rg   "rg -c -i -F zanzibar $L > $S/rare.rg"
measure rare_grep "LC_ALL=C grep -c -i -F zanzibar $L > $S/rare.grep"
measure rare_rgnm "rg --no-mmap -c -i -F zanzibar $L > $S/rare.rgnm"
measure floor     "$(q "$floor") $L > $S/floor.count"
measure floor2    "$(q "$floor") $L 1024 2 > $S/floor2.count"

measure three_rf  "$rf --find error --and disk --not retry $L > $S/three.rf"
measure three_rg  "rg -i -F error $L | rg -i -F disk | rg -v -i -F retry > $S/three.rg"
measure three_grep "LC_ALL=C grep -i -F error $L | LC_ALL=C grep -i -F disk | LC_ALL=C grep -v -i -F retry > $S/three.grep"
measure three_rgnm "rg --no-mmap -i -F error $L | rg -i -F disk | rg -v -i -F retry > $S/three.rgnm"

measure common_rf   "$rf --find timeout $L > $S/common.rf"
# The same with the results file published as the window publishes temp.rmx
# (a copy flushed to disk before it replaces the old one).
measure common_rfres "$rf --find timeout --results $S/common.rmx $L > $S/common.rfres"
measure common_rg   "rg -i -F timeout $L > $S/common.rg"
measure common_grep "LC_ALL=C grep -i -F timeout $L > $S/common.grep"
measure common_rgnm "rg --no-mmap -i -F timeout $L > $S/common.rgnm"

measure prose_text     "$rf --mode text --find zanzibar $P > $S/prose.text"
measure prose_sentence "$rf --mode sentence --find zanzibar $P > $S/prose.sentence"
measure csv_text "$rf --mode text --find zanzibar $C > $S/csv.text"
measure csv_csv  "$rf --mode csv --find zanzibar $C > $S/csv.csv"

# The same cases with one reader.
rf1="RUMMIX_READERS=1 $rf"
measure rare_rf1   "$rf1 --count --find zanzibar $L > $S/rare1.rf"
measure three_rf1  "$rf1 --find error --and disk --not retry $L > $S/three1.rf"
measure common_rf1 "$rf1 --find timeout $L > $S/common1.rf"
measure prose_text1     "$rf1 --mode text --find zanzibar $P > $S/prose.text1"
measure prose_sentence1 "$rf1 --mode sentence --find zanzibar $P > $S/prose.sentence1"
measure csv_text1 "$rf1 --mode text --find zanzibar $C > $S/csv.text1"
measure csv_csv1  "$rf1 --mode csv --find zanzibar $C > $S/csv.csv1"

# The same lines must come out of every tool.
check() {
  if ! cmp -s "$1" "$2"; then echo "WARNING: $1 and $2 differ" >&2; fi
}
check "$scratch/rare.rf" "$scratch/rare.rg"
check "$scratch/rare.rf" "$scratch/rare.grep"
check "$scratch/three.rf" "$scratch/three.rg"
check "$scratch/common.rf" "$scratch/common.rg"
check "$scratch/common.rf" "$scratch/common.rmx"
check "$scratch/rare.rf" "$scratch/rare1.rf"
check "$scratch/three.rf" "$scratch/three1.rf"
check "$scratch/common.rf" "$scratch/common1.rf"
check "$scratch/prose.sentence" "$scratch/prose.sentence1"
check "$scratch/csv.csv" "$scratch/csv.csv1"

peak=0
for k in rare_rf three_rf common_rf prose_text prose_sentence csv_text csv_csv \
  rare_rf1 three_rf1 common_rf1 prose_text1 prose_sentence1 csv_text1 csv_csv1; do
  [ "${M[$k]}" -gt "$peak" ] && peak=${M[$k]}
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
verdict() { [ "$2" = - ] || awk -v r="$1" -v t="$2" 'BEGIN { print (r <= t ? "ok" : "MISSED") }'; }
row() {  # case rummix-find other-label other-time target
  local r; r=$(ratio "$2" "$4")
  printf '%-34s %9s %-10s %9s %8s %8s  %s\n' "$1" "$2" "$3" "$4" "$r" "$5" "$(verdict "$r" "$5")"
}

sizes=$(ls -l "$log" "$prose" "$csv" | awk '{ s += $5 } END { printf "%.0f", s / 3 / 1048576 }')
echo
echo "rummix-find benchmark: corpora of ${sizes} MiB each, best of $runs, page cache warm"
echo "lines: log $(wc -l < "$log"), prose $(wc -l < "$prose"), csv $(wc -l < "$csv")"
echo
printf '%-34s %9s %-10s %9s %8s %8s\n' "case" "rf (s)" "vs" "time (s)" "ratio" "target"
row "rare term --count"               "${T[rare_rf]}"   "rg"      "${T[rare_rg]}"   0.6
row ""                                "${T[rare_rf]}"   "rg nommap" "${T[rare_rgnm]}" 0.6
row ""                                "${T[rare_rf]}"   "grep"    "${T[rare_grep]}" "-"
row ""                                "${T[rare_rf]}"   "floor"   "${T[floor]}"     1.0
row ""                                "${T[rare_rf]}"   "floor x2" "${T[floor2]}"   1.15
row "FIND+AND+NOT to a file"          "${T[three_rf]}"  "rg pipe" "${T[three_rg]}"  0.6
row ""                                "${T[three_rf]}"  "rg nommap" "${T[three_rgnm]}" 0.5
row ""                                "${T[three_rf]}"  "grep pipe" "${T[three_grep]}" "-"
row "common term (~20%) to a file"    "${T[common_rf]}" "rg"      "${T[common_rg]}" 1.0
row ""                                "${T[common_rf]}" "rg nommap" "${T[common_rgnm]}" 0.5
row ""                                "${T[common_rf]}" "grep"    "${T[common_grep]}" "-"
row "Sentence mode (prose)"           "${T[prose_sentence]}" "text mode" "${T[prose_text]}" 2.0
row "CSV mode (12 fields)"            "${T[csv_csv]}"   "text mode" "${T[csv_text]}" 2.5
echo
echo "scaling: two readers (rf) against one reader (rf1); a ratio below 1 is the gain"
row "rare term --count"               "${T[rare_rf]}"   "rf1" "${T[rare_rf1]}"   "-"
row "FIND+AND+NOT to a file"          "${T[three_rf]}"  "rf1" "${T[three_rf1]}"  "-"
row "common term (~20%) to a file"    "${T[common_rf]}" "rf1" "${T[common_rf1]}" "-"
row "Text mode (prose)"               "${T[prose_text]}" "rf1" "${T[prose_text1]}" "-"
row "Sentence mode (prose)"           "${T[prose_sentence]}" "rf1" "${T[prose_sentence1]}" "-"
row "Text mode (csv)"                 "${T[csv_text]}"  "rf1" "${T[csv_text1]}"  "-"
row "CSV mode (12 fields)"            "${T[csv_csv]}"   "rf1" "${T[csv_csv1]}"   "-"
row "floor: two threads"              "${T[floor2]}"    "floor" "${T[floor]}"    "-"
echo
peak_mib=$(awk -v k="$peak" 'BEGIN { printf "%.1f", k / 1024 }')
printf 'peak RSS of rummix-find: %s MiB (target 32 MiB: %s)\n' "$peak_mib" \
  "$(awk -v m="$peak_mib" 'BEGIN { print (m <= 32 ? "ok" : "MISSED") }')"
printf 'peak RSS per case (KiB): rare %s, three %s, common %s, text(prose) %s, sentence %s, text(csv) %s, csv %s\n' \
  "${M[rare_rf]}" "${M[three_rf]}" "${M[common_rf]}" "${M[prose_text]}" "${M[prose_sentence]}" "${M[csv_text]}" "${M[csv_csv]}"
printf 'results: common %s lines, three-term %s lines\n' "$(wc -l < "$scratch/common.rf")" "$(wc -l < "$scratch/three.rf")"

# Hook: the window's timing of the common-term search, when its script exists.
if [ -x "$here/gui_bench.sh" ]; then
  echo
  BENCH_BUILD_DIR="$build" BENCH_CORPUS="$log" BENCH_TERM=timeout BENCH_RUNS="$runs" \
    BENCH_FIND_SECONDS="${T[common_rf]}" BENCH_FIND_RESULTS_SECONDS="${T[common_rfres]}" "$here/gui_bench.sh"
fi
rm -f "$scratch"/*.rmx "$scratch"/*.rfres "$scratch"/*.rf "$scratch"/*.rg "$scratch"/*.rgnm "$scratch"/*.grep "$scratch"/floor*.count "$scratch"/prose.* "$scratch"/csv.*
