# A folder to run build/kismo in, for tests and benchmarks: the program with
# the window plugin beside it, its own registry with the server registered,
# and a database of three fortunes made by strfile. Source it.

# kismo_app_ready BUILD_DIR: true when everything the folder needs is built.
kismo_app_ready() {
  local part
  for part in kismo regsvr libzelnor.so libkismo-x11.so; do
    [[ -e $1/$part ]] || return 1
  done
  command -v strfile >/dev/null
}

# make_kismo_app BUILD_DIR FOLDER: fills FOLDER (app/ and fortunes/) and
# exports KISMO_REGISTRY; the program is FOLDER/app/kismo.
make_kismo_app() {
  local build=$1 folder=$2
  mkdir -p "$folder/app" "$folder/fortunes"
  cp "$build/kismo" "$build/libkismo-x11.so" "$folder/app/"
  export KISMO_REGISTRY=$folder/registry.ini
  "$build/regsvr" "$build/libzelnor.so" >/dev/null || return 1
  printf 'Fish & <b>chips</b>\n%%\nTom & Jerry\nand friends\n%%\nA third fortune, a longer one\n%%\n' \
    >"$folder/fortunes/mixed"
  strfile -s "$folder/fortunes/mixed" "$folder/fortunes/mixed.dat"
  # The index format this system reads is version 1.
  printf '\x00\x00\x00\x01' | dd of="$folder/fortunes/mixed.dat" bs=1 count=4 conv=notrunc status=none
}

# write_kismo_ini FOLDER AUTOEXIT: the settings the tests and benchmarks use.
write_kismo_ini() {
  printf '[Kismo]\nFortuneDir=%s\nShowPosition=Center\nAutoExit=%s\nFontName=Sans\nFontSize=12\n' \
    "$1/fortunes" "$2" >"$1/app/kismo.ini"
}
