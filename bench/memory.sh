#!/usr/bin/env bash
# Peak resident memory of rummix-find on inputs whose records are huge: a
# Sentence-mode file without any ending, a Text-mode file of one line, and a
# Comma Delimited line of 100,000 fields at the widest spacing. The target is
# under 64 MiB for each. Never part of the test run.
#
#   bench/memory.sh [BUILD_DIR]
#
# BUILD_DIR   where rummix-find is built in Release (default: <repo>/build-bench)
# MEM_MB      size of the Sentence-mode file in MiB (default 1024); the
#             one-line Text-mode file is a fifth of it
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
build=${1:-$repo/build-bench}
mb=${MEM_MB:-1024}
out="$here/out/memory"
mkdir -p "$out"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUMMIX_TESTS=OFF >&2
fi
cmake --build "$build" --target rummix-find -j2 >&2
rf="$build/rummix-find"

# Inputs, made once per size.
no_ending="$out/no-ending-${mb}MiB.txt"
[ -s "$no_ending" ] || { yes 'words and more words without any ending at all' || true; } | head -c "$((mb << 20))" > "$no_ending"
one_line="$out/one-line-$((mb / 5))MiB.txt"
[ -s "$one_line" ] || head -c "$(((mb << 20) / 5))" /dev/zero | tr '\0' 'a' > "$one_line"
wide="$out/wide-100000-fields.csv"
if [ ! -s "$wide" ]; then
  { printf 'a,b,c\n'; printf 'f,%.0s' $(seq 100000); printf 'end\n'; } > "$wide"
fi

# measure NAME CMD: wall seconds and peak RSS (MiB) of one run.
measure() {
  local name=$1; shift
  local t0 t1 rss
  t0=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$out/rss" bash -c "$1" >/dev/null 2>&1 || true
  t1=$(date +%s%N)
  rss=$(tail -n1 "$out/rss")
  printf '%-44s %8.2f s %9.1f MiB  %s\n' "$name" "$(awk -v n="$((t1 - t0))" 'BEGIN { print n / 1e9 }')" \
    "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')" "$(awk -v k="$rss" 'BEGIN { print (k < 65536 ? "ok" : "MISSED") }')"
}

echo "peak resident memory of rummix-find (target: under 64 MiB each)"
measure "sentence, ${mb} MiB without an ending" "'$rf' --quiet --mode sentence --find zanzibar '$no_ending'"
measure "sentence, the same through a pipe" "cat '$no_ending' | '$rf' --quiet --mode sentence --find zanzibar -"
measure "sentence, the same record a result" "'$rf' --quiet --mode sentence --find words '$no_ending'"
measure "text, one line of $((mb / 5)) MiB" "'$rf' --quiet --find zanzibar '$one_line'"
measure "text, the same line a result" "'$rf' --quiet --find aaa '$one_line'"
measure "text, the same through a pipe" "cat '$one_line' | '$rf' --quiet --find zanzibar -"
measure "csv, 100,000 fields at spacing 32767" "'$rf' --quiet --mode csv --spacing 32767 --find f '$wide'"
