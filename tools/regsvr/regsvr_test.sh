#!/usr/bin/env bash
# regsvr against the sample component libraries, in a registry of its own.
set -u
build=$1
. "$(dirname "$0")/../../testing/checks.sh"

printf '[Kept]\nKey=Value\n' >"$KISMO_REGISTRY"
check "registers" "$build/regsvr" "$build/libkismo_sample.so"
check "enters the absolute path" grep -qx "InprocServer=$(realpath "$build/libkismo_sample.so")" "$KISMO_REGISTRY"
check "registers again" "$build/regsvr" "$build/libkismo_sample.so"
check "keeps one entry" test "$(grep -c '^\[ProgID:Kismo.Sample\]' "$KISMO_REGISTRY")" -eq 1
check "unregisters" "$build/regsvr" -u "$build/libkismo_sample.so"
check "leaves the others" test "$(cat "$KISMO_REGISTRY")" = "$(printf '[Kept]\nKey=Value')"

for library in libkismo_sample_unmarked.so libkismo_plain.so; do
  "$build/regsvr" "$build/$library" 2>"$work/error"
  status=$?
  check "refuses $library" test $status -eq 1
  check "says why for $library" grep -q "Not a self-registering library" "$work/error"
done
"$build/regsvr" 2>/dev/null
check "wants a library" test $? -eq 2

# A registry that cannot be written: the failure names its cause.
touch "$work/file"
KISMO_REGISTRY="$work/file/registry.ini" "$build/regsvr" "$build/libkismo_sample.so" 2>"$work/error"
check "fails when the registry cannot be written" test $? -eq 1
check "names the cause" grep -q "$work/file/registry.ini: Not a directory" "$work/error"

# A world-writable library is not loaded, and the refusal names it.
cp "$build/libkismo_sample.so" "$work/loose.so"
chmod 0666 "$work/loose.so"
"$build/regsvr" "$work/loose.so" 2>"$work/error"
check "refuses a library anyone may write" test $? -eq 1
check "names the library" grep -q "$work/loose.so may be written by any user" "$work/error"

finish "regsvr"
