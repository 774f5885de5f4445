#!/usr/bin/env bash
# kismo-regsvr against the sample component libraries, in a registry of its
# own, and in the machine-wide mode of a copied folder and an installed tree.
# Usage: regsvr_test.sh BUILD_DIR BIN_TO_PRIVATE_LIBRARIES BIN_TO_DATA
set -u
build=$1
bin_to_libraries=$2
bin_to_data=$3
. "$(dirname "$0")/../../testing/checks.sh"

printf '[Kept]\nKey=Value\n' >"$KISMO_REGISTRY"
check "registers" "$build/kismo-regsvr" "$build/libkismo_sample.so"
check "enters the absolute path" grep -qx "InprocServer=$(realpath "$build/libkismo_sample.so")" "$KISMO_REGISTRY"
check "registers again" "$build/kismo-regsvr" "$build/libkismo_sample.so"
check "keeps one entry" test "$(grep -c '^\[ProgID:Kismo.Sample\]' "$KISMO_REGISTRY")" -eq 1
check "unregisters" "$build/kismo-regsvr" -u "$build/libkismo_sample.so"
check "leaves the others" test "$(cat "$KISMO_REGISTRY")" = "$(printf '[Kept]\nKey=Value')"

for library in libkismo_sample_unmarked.so libkismo_plain.so; do
  "$build/kismo-regsvr" "$build/$library" 2>"$work/error"
  status=$?
  check "refuses $library" test $status -eq 1
  check "says why for $library" grep -q "Not a self-registering library" "$work/error"
done
"$build/kismo-regsvr" 2>/dev/null
check "wants a library" test $? -eq 2

# A registry that cannot be written: the failure names its cause.
touch "$work/file"
KISMO_REGISTRY="$work/file/registry.ini" "$build/kismo-regsvr" "$build/libkismo_sample.so" 2>"$work/error"
check "fails when the registry cannot be written" test $? -eq 1
check "names the cause" grep -q "$work/file/registry.ini: Not a directory" "$work/error"

# A world-writable library is not loaded, and the refusal names it.
cp "$build/libkismo_sample.so" "$work/loose.so"
chmod 0666 "$work/loose.so"
"$build/kismo-regsvr" "$work/loose.so" 2>"$work/error"
check "refuses a library anyone may write" test $? -eq 1
check "names the library" grep -q "$work/loose.so may be written by any user" "$work/error"

# --machine writes the registry that ships with the programs, never the
# user's: beside them in a self-contained folder, under share/ when installed.
copy="$work/portable copy"
mkdir -p "$copy"
cp "$build/kismo-regsvr" "$build/libkismo_sample.so" "$copy/"
check "registers a copy machine-wide" "$copy/kismo-regsvr" --machine "$copy/libkismo_sample.so"
check "beside the programs" grep -qx "InprocServer=$copy/libkismo_sample.so" "$copy/registry.ini"
check "leaves the user's registry" test "$(cat "$KISMO_REGISTRY")" = "$(printf '[Kept]\nKey=Value')"

prefix="$work/a prefix"
mkdir -p "$prefix/bin" "$prefix/bin/$bin_to_libraries"
cp "$build/kismo-regsvr" "$prefix/bin/"
cp "$build/libkismo_sample.so" "$prefix/bin/$bin_to_libraries/"
library=$(realpath "$prefix/bin/$bin_to_libraries/libkismo_sample.so")
check "registers an installation machine-wide" "$prefix/bin/kismo-regsvr" --machine "$library"
check "in its data folder" grep -qx "InprocServer=$library" "$prefix/bin/$bin_to_data/registry.ini"
check "unregisters machine-wide" "$prefix/bin/kismo-regsvr" --machine -u "$library"
check "removes the entry" test -z "$(grep InprocServer "$prefix/bin/$bin_to_data/registry.ini")"

finish "kismo-regsvr"
