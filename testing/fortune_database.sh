# Fortune databases for the shell tests and benchmarks, indexed by our own
# kismo-fortune-index. Source it.

# index_fortunes BUILD_DIR TEXT...: writes TEXT.dat, the version-1 index of
# each fortune TEXT (fortunes split by lines holding only "%").
index_fortunes() {
  local build=$1 text
  shift
  for text in "$@"; do
    "$build/kismo-fortune-index" -s "$text" || return 1
  done
}
