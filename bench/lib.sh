# Shared by the bench scripts (sourced, not run): a Release build of
# rummix-find, and the generated corpora, cached in bench/out/ once per size
# and generator version. The caller sets here, repo, out and mb.

# Builds rummix-find in Release in build_dir; prints its path.
build_find() {  # build_dir
  if [ ! -f "$1/CMakeCache.txt" ]; then
    cmake -S "$repo" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUMMIX_TESTS=OFF >&2
  fi
  cmake --build "$1" --target rummix-find -j2 >&2
  echo "$1/rummix-find"
}

gen="$out/gen_corpus"
if [ ! -x "$gen" ] || [ "$here/gen_corpus.cpp" -nt "$gen" ]; then
  g++ -O2 -std=c++20 -o "$gen" "$here/gen_corpus.cpp"
fi
stamp=$(sha1sum "$here/gen_corpus.cpp" | cut -c1-8)

# The corpus of a kind (log, prose, csv), made when missing; prints its path.
corpus() {  # kind ext
  local f="$out/$1-${mb}MiB-$stamp.$2"
  if [ ! -s "$f" ]; then
    echo "generating $f" >&2
    "$gen" "$1" "$mb" "$f.tmp" && mv "$f.tmp" "$f"
  fi
  echo "$f"
}
