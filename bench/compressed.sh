#!/usr/bin/env bash
# Times rummix-find on the log corpus compressed with gzip (-6 and -1), xz
# and zstd, beside ripgrep searching the same files (-z: it runs the
# decompressor as a process of its own) and the decompressor alone writing
# to /dev/null, with hyperfine; prints medians, ratios against their
# targets and the peak RSS. Never part of the test run.
#
#   bench/compressed.sh [BUILD_DIR]
#
# BUILD_DIR     where to build rummix-find in Release (default: <repo>/build-bench)
# BENCH_MB      size of the uncompressed corpus in MiB (default 1024)
# BENCH_RUNS    hyperfine runs per command, after one warm-up (default 5)
# BENCH_OTHER   another rummix-find to time on the same files (an older build, say)
# BENCH_FORMATS which copies to time (default "gz6 gz1 xz zst"; xz -6 of a
#               large corpus takes long to make)
# The corpus and its compressed copies are cached in bench/out/ (git-ignored).
# Searches write to a pipe (hyperfine --output=pipe), never to /dev/null.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
build=${1:-$repo/build-bench}
mb=${BENCH_MB:-1024}
runs=${BENCH_RUNS:-5}
other=${BENCH_OTHER:-}
formats=${BENCH_FORMATS:-gz6 gz1 xz zst}
out="$here/out"
mkdir -p "$out"

for tool in hyperfine rg gzip xz zstd /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done

# Release build of the tool and the corpus generator.
source "$here/lib.sh"
rf=$(build_find "$build")

# The log corpus (shared with bench/run.sh) and its compressed copies, made
# once per size. ripgrep picks its decompressor by the name's ending, so
# each keeps the usual one.
log=$(corpus log txt)
make_copy() {  # path command...
  local f=$1; shift
  if [ ! -s "$f" ] || [ "$log" -nt "$f" ]; then
    echo "making $f" >&2
    "$@" < "$log" > "$f.tmp" && mv "$f.tmp" "$f"
  fi
}
declare -A F=([gz6]="$out/log-${mb}MiB-$stamp-6.txt.gz" [gz1]="$out/log-${mb}MiB-$stamp-1.txt.gz"
              [xz]="$out/log-${mb}MiB-$stamp.txt.xz" [zst]="$out/log-${mb}MiB-$stamp.txt.zst")
declare -A MAKE=([gz6]="gzip -6 -c" [gz1]="gzip -1 -c" [xz]="xz -T1 -6 -c" [zst]="zstd -q -3 -c")
declare -A DC=([gz6]=gzip [gz1]=gzip [xz]=xz [zst]=zstd)
declare -A LABEL=([gz6]="gzip -6" [gz1]="gzip -1" [xz]=xz [zst]=zstd)
for key in $formats; do
  [ -n "${F[$key]:-}" ] || { echo "unknown format: $key" >&2; exit 1; }
  # shellcheck disable=SC2086
  make_copy "${F[$key]}" ${MAKE[$key]}
done

# Page cache.
cat "$log" >/dev/null
for key in $formats; do cat "${F[$key]}" >/dev/null; done

q() { printf '%q' "$1"; }
term=zanzibar
scratch="$out/scratch-compressed"
mkdir -p "$scratch"

# The counts must agree before anything is timed.
want=$("$rf" --quiet --count --find "$term" "$log")
for key in $formats; do
  f=${F[$key]}
  got=$("$rf" --quiet --count --find "$term" "$f")
  rg_got=$(rg -z -c -i -F "$term" "$f")
  if [ "$got" != "$want" ] || [ "$rg_got" != "$want" ]; then
    echo "WARNING: counts differ on $f: rummix-find $got, rg $rg_got, plain text $want" >&2
  fi
done

# keep KEY CSV: the median wall time (s) of each command of a hyperfine
# CSV export in T[KEY_name], its mean CPU time (user + system) in C[KEY_name].
declare -A T C M
keep() {
  local name median user sys
  while IFS=, read -r name _ _ median user sys _; do
    T[${1}_$name]=$median
    C[${1}_$name]=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.3f", u + s }')
  done < <(tail -n +2 "$2")
}
# bench KEY FILE DECOMPRESSOR: times the search of FILE (rf), ripgrep's (rg),
# the decompressor's (dc) and BENCH_OTHER's (other), kept as keep does; the
# search's peak RSS (KiB) in M[KEY].
bench() {
  local key=$1 f; f=$(q "$2")
  local cmds=(-n rf "$(q "$rf") --quiet --count --find $term $f"
              -n rg "rg -z -c -i -F $term $f"
              -n dc "$3 -dc $f > /dev/null")
  [ -n "$other" ] && cmds+=(-n other "$(q "$other") --quiet --count --find $term $f")
  hyperfine --style basic --output=pipe --warmup 1 --runs "$runs" \
    --export-csv "$scratch/$key.csv" "${cmds[@]}" >&2
  keep "$key" "$scratch/$key.csv"
  # Peak RSS of the search, its output through a pipe.
  /usr/bin/time -v -o "$scratch/$key.time" "$rf" --quiet --count --find "$term" "$2" | cat > /dev/null
  M[$key]=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$scratch/$key.time")
}
for key in $formats; do bench "$key" "${F[$key]}" "${DC[$key]}"; done

# A plain file: the content check (one small read at the start) against
# --raw, which skips it. Each goes first once (the one run second tends to
# gain), and the two medians (and CPU times) are averaged.
plain_rf="$(q "$rf") --quiet --count --find $term $(q "$log")"
plain_raw="$(q "$rf") --quiet --raw --count --find $term $(q "$log")"
hyperfine --style basic --output=pipe --warmup 1 --runs "$runs" --export-csv "$scratch/plain1.csv" \
  -n checked "$plain_rf" -n raw "$plain_raw" >&2
hyperfine --style basic --output=pipe --warmup 1 --runs "$runs" --export-csv "$scratch/plain2.csv" \
  -n raw "$plain_raw" -n checked "$plain_rf" >&2
keep plain1 "$scratch/plain1.csv"
keep plain2 "$scratch/plain2.csv"
for name in checked raw; do
  T[plain_$name]=$(awk -v a="${T[plain1_$name]}" -v b="${T[plain2_$name]}" 'BEGIN { printf "%.3f", (a + b) / 2 }')
  C[plain_$name]=$(awk -v a="${C[plain1_$name]}" -v b="${C[plain2_$name]}" 'BEGIN { printf "%.3f", (a + b) / 2 }')
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
verdict() { [ "$2" = - ] || awk -v r="$1" -v t="$2" 'BEGIN { print (r <= t ? "ok" : "MISSED") }'; }
row() {  # case rf-key other-label other-key target: wall ratio, then CPU ratio
  local r c; r=$(ratio "${T[$2]}" "${T[$4]}"); c=$(ratio "${C[$2]}" "${C[$4]}")
  printf '%-10s %8.3f %-12s %8.3f %6s %6s %-6s   %7.3f %7.3f %6s\n' "$1" "${T[$2]}" "$3" "${T[$4]}" "$r" "$5" \
    "$(verdict "$r" "$5")" "${C[$2]}" "${C[$4]}" "$c"
}
size_mib() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.0f", b / 1048576 }'; }

echo
echo "rummix-find on compressed sources: rare term --count, medians of $runs runs (page cache warm)"
sizes=""
for key in $formats; do sizes+=", ${LABEL[$key]} $(size_mib "${F[$key]}") MiB"; done
echo "corpus: $(size_mib "$log") MiB of log text$sizes; $want matching lines"
echo "wall times are medians; CPU (user + system, all threads) means: on a shared machine"
echo "the wall times vary with its load, the CPU times much less"
echo
printf '%-10s %8s %-12s %8s %6s %6s %-6s   %7s %7s %6s\n' "source" "rf (s)" "vs" "its (s)" "ratio" "target" "" \
  "rf cpu" "its cpu" "ratio"
for key in $formats; do
  dc=${DC[$key]} rg_target=- dc_target=-
  if [ "$dc" = gzip ]; then rg_target=0.5 dc_target=1.1; fi
  row "${LABEL[$key]}" "${key}_rf" "rg -z" "${key}_rg" "$rg_target"
  row "" "${key}_rf" "$dc -dc" "${key}_dc" "$dc_target"
  if [ -n "$other" ]; then row "" "${key}_rf" "BENCH_OTHER" "${key}_other" -; fi
done
row "plain" plain_checked "--raw" plain_raw -
echo
peak=0 each=""
for key in $formats; do
  [ "${M[$key]}" -gt "$peak" ] && peak=${M[$key]}
  each+=" ${LABEL[$key]} ${M[$key]}"
done
peak_mib=$(awk -v k="$peak" 'BEGIN { printf "%.1f", k / 1024 }')
printf 'peak RSS of rummix-find: %s MiB (target under 64 MiB: %s); per source (KiB):%s\n' \
  "$peak_mib" "$(awk -v m="$peak_mib" 'BEGIN { print (m < 64 ? "ok" : "MISSED") }')" "$each"
