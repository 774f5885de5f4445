# Instruction counts, which the load of a shared machine does not change:
# the instructions a command runs from its first to its last, in every
# thread, the dynamic linker's work included (valgrind's callgrind). Source
# it; `instructions COMMAND...` prints the count, or "-" without valgrind.
instructions() {
  if ! command -v valgrind >/dev/null; then
    echo -
    return
  fi
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

# ratio A B: A / B with two decimals, or "-" when either is unknown.
ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b == 0) print "-"; else printf "%.2f\n", a / b }'
}
